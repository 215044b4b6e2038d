/*
 * Tests the settings file: saving it as a binary archive checked byte for byte against a layout
 * built by hand, reading it back, and handling line-end bytes, truncated, foreign, empty and
 * oversized-count files, paths that are folders, and saves from two threads at once. The message
 * bus is the process-wide singleton, so each test starts by emptying it and then reads the console
 * and warning lines that loads post. Helpers build the expected archive from little-endian
 * length-prefixed strings and fixed bytes, and fill a setting with the matching values.
 */
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

class CSystemSettingFileTest : public ::testing::Test
{
protected:
    // `path` is the file name the load and save messages are checked against; ClearBus drops
    // messages left by earlier tests on the shared bus.
    void SetUp() override
    {
        dir = temp.Path();
        path = dir + "/hearthling.cfg";
        ClearBus();
    }
    static void ClearBus()
    {
        ParamList drop;
        // PopFront returns the popped message's id and 0 once the queue is empty.
        while (CMessageSystem::Instance().PopFront(drop) != 0)
        {
        }
        CMessageSystem::Instance().ResetCounts();
    }

    Bytes ReadFile(const std::string& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteFile(const std::string& p, const Bytes& b) const
    {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    /// Parameters of the queued messages with that id, oldest first.
    std::vector<ParamList> Posted(int id) const
    {
        std::vector<ParamList> found;
        ParamList params;
        // GetMessageAt returns the id at position i and 0 past the end, which ends the loop; it is
        // called twice, once for the bound and once for the id test.
        for (int i = 0; CMessageSystem::Instance().GetMessageAt(i, params) != 0; ++i)
            if (CMessageSystem::Instance().GetMessageAt(i, params) == id)
                found.push_back(params);
        return found;
    }

    hltest::TempFolder temp{"hl-settings"};
    std::string dir;
    std::string path;
};

void Append(Bytes& b, std::initializer_list<int> values)
{
    for (int v : values)
        b.push_back(static_cast<std::uint8_t>(v));
}
void AppendText(Bytes& b, const std::string& s)
{
    // Writes the length as four little-endian bytes; only lengths below 256 fit the single low
    // byte written here.
    Append(b, {static_cast<int>(s.size()), 0, 0, 0});
    b.insert(b.end(), s.begin(), s.end());
}

/// The archive as the file format lays it out, built by hand from the layout, not by the writer.
Bytes GoldenArchive(const std::string& name, const std::string& stored)
{
    Bytes b;
    // 4 length bytes plus the 22-character text make this first part 26 bytes, which places the
    // later fixed offsets used by the damaged-file cases.
    AppendText(b, "serialization::archive");
    Append(b, {5, 4, 4, 4, 8, 1, 0, 0, 0, 0, 0});
    Append(b, {1, 1, 0});                      // ogre, savePassword, autoLogin
    Append(b, {2, 0, 0, 0});                   // doNotDisturb
    Append(b, {1});                            // autoMode
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // empty account list
    Append(b, {0, 0});                         // the account type's preamble before the first account
    AppendText(b, name);
    AppendText(b, stored);
    Append(b, {0});          // logging
    Append(b, {1, 0, 0, 0}); // sizePreset
    Append(b, {3, 0, 0, 0}); // timeChoice
    Append(b, {0, 1});       // autostart, skipExitDialog
    Append(b, {2, 0, 0, 0}); // dogType
    Append(b, {1, 0, 0, 0}); // coatIndex
    Append(b, {1});          // mute
    return b;
}

// Sets exactly the values GoldenArchive writes, so a save of this setting can be compared with it
// byte for byte.
void FillGoldenValues(CSystemSetting& s, const std::string& name, const std::string& password)
{
    s.ogre = true;
    s.savePassword = true;
    s.doNotDisturb = 2;
    s.autoMode = true;
    s.currentAccount.name = name;
    s.currentAccount.password = password;
    s.sizePreset = 1;
    s.timeChoice = 3;
    s.autostart = false;
    s.skipExitDialog = true;
    s.dogType = 2;
    s.coatIndex = 1;
    s.mute = true;
}

TEST_F(CSystemSettingFileTest, WritesTheArchiveByteForByteAndReadsItBack)
{
    const std::string digest = "0123467899abcdef0123467899abcdef"; // no byte that scrambles to a line end
    CSystemSetting written(dir);
    FillGoldenValues(written, "Bob", digest);
    ASSERT_EQ(written.SaveConfigFile(path), 0);

    // The stored password comes from the writer's own scrambling, because the layout only fixes
    // where its bytes sit.
    Bytes golden = GoldenArchive("Bob", written.currentAccount.storedPassword);
    const Bytes disk = ReadFile(path);
    ASSERT_EQ(disk.size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i)
        ASSERT_EQ(int(disk[i]), int(golden[i])) << "byte " << i;
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The file is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    CSystemSetting read(dir);
    // A value outside the file, set before loading, must survive the load.
    read.server = "changed";
    ASSERT_EQ(read.LoadConfigFile(path), 0);
    EXPECT_TRUE(read.ogre && read.savePassword && read.autoMode && read.mute && read.skipExitDialog);
    EXPECT_FALSE(read.autoLogin || read.autostart || read.logging);
    EXPECT_EQ(read.doNotDisturb, 2);
    EXPECT_EQ(read.currentAccount.name, "Bob");
    EXPECT_EQ(read.currentAccount.password, digest);
    EXPECT_EQ(read.sizePreset, 1);
    // The window size is rebuilt from sizePreset 1 on load, not read from the file.
    EXPECT_EQ(read.windowSize, std::make_pair(320, 240));
    EXPECT_EQ(read.timeChoice, 3);
    EXPECT_EQ(read.dogType, 2);
    EXPECT_EQ(read.coatIndex, 1);
    EXPECT_EQ(read.server, "changed"); // not part of the file
    EXPECT_EQ(read.port, 80);
    ASSERT_EQ(Posted(Msg::ConsoleLine).size(), 1u);
    // A successful binary load posts one console line in light red naming the file.
    EXPECT_EQ(Posted(Msg::ConsoleLine)[0], (ParamList{"hearthling.cfg二进制", "light red"}));
}

// Lengths 10, 26 and 13 make the name's first length byte a line feed, the byte 26, or a carriage
// return; each file must load intact, including the second account that follows.
TEST_F(CSystemSettingFileTest, LineEndsAreTranslatedAndByteTwentySixDoesNotEndTheFile)
{
    for (const std::string name : {std::string(10, 'a'), std::string(26, 'z'), std::string(13, 'c')})
    {
        CSystemSetting written(dir);
        FillGoldenValues(written, name, "pw");
        written.accounts.resize(2);
        written.accounts[1].name = "second";
        ASSERT_EQ(written.SaveConfigFile(path), 0);
        const Bytes disk = ReadFile(path);
        if (name.size() == 10)
        {
            // For length 10 the written file holds 13 before the 10, so the writer turns a lone
            // line feed into CR LF and the reader has to turn it back.
            const Bytes crlf{0x0D, 0x0A, 0, 0, 0};
            EXPECT_NE(std::search(disk.begin(), disk.end(), crlf.begin(), crlf.end()), disk.end());
        }
        CSystemSetting read(dir);
        ASSERT_EQ(read.LoadConfigFile(path), 0) << name;
        EXPECT_EQ(read.currentAccount.name, name);
        EXPECT_EQ(read.currentAccount.password, "pw");
        ASSERT_EQ(read.accounts.size(), 2u);
        EXPECT_EQ(read.accounts[1].name, "second");
        EXPECT_TRUE(read.mute);
        EXPECT_TRUE(Posted(Msg::Warning).empty()) << name;
    }
}

// The stored form is fixed at 32 bytes whatever the password length, and unscrambling gives back
// only the last password.
TEST_F(CSystemSettingFileTest, ScrambledPasswordIsAlwaysThirtyTwoBytes)
{
    UserAccent a;
    a.password = std::string(40, 'x');
    a.ScramblePassword();
    EXPECT_EQ(a.storedPassword.size(), 32u);
    a.password = "ab";
    a.ScramblePassword();
    ASSERT_EQ(a.storedPassword.size(), 32u);
    UserAccent b;
    b.storedPassword = a.storedPassword;
    b.UnscramblePassword();
    EXPECT_EQ(b.password, "ab"); // no stale bytes of the longer password
}

TEST_F(CSystemSettingFileTest, TruncatedFileKeepsWhatWasReadWarnsAndIsKeptAsideBeforeTheNextSave)
{
    CSystemSetting written(dir);
    FillGoldenValues(written, "Bob", "pw");
    ASSERT_EQ(written.SaveConfigFile(path), 0);
    Bytes disk = ReadFile(path);
    // The file ends with timeChoice (4), two flags (2), dogType (4), coatIndex (4) and mute (1),
    // 15 bytes in all; cutting 12 removes everything after timeChoice and its last byte.
    disk.resize(disk.size() - 12); // cuts into timeChoice
    WriteFile(path, disk);

    CSystemSetting read(dir);
    // The cut file still loads: fields read before the cut keep their values, the rest keep
    // defaults, and one warning is posted.
    EXPECT_EQ(read.LoadConfigFile(path), 0);
    EXPECT_EQ(read.sizePreset, 1); // read before the cut
    EXPECT_EQ(read.timeChoice, 2); // default
    EXPECT_FALSE(read.mute);       // default
    ASSERT_EQ(Posted(Msg::Warning).size(), 1u);
    EXPECT_EQ(Posted(Msg::Warning)[0], (ParamList{"warning!", "hearthling.cfg参数个数不对"}));

    // Before overwriting, the save keeps the damaged file as path + ".bad"; the new file then
    // loads cleanly.
    ASSERT_EQ(read.SaveConfigFile(""), 0);
    EXPECT_EQ(ReadFile(path + ".bad"), disk);
    CSystemSetting again(dir);
    EXPECT_EQ(again.LoadConfigFile(path), 0);
    EXPECT_EQ(again.sizePreset, 1);
}

TEST_F(CSystemSettingFileTest, UnreadableFilesLeaveTheDefaults)
{
    struct Case
    {
        const char* what;
        Bytes content;
        const char* line28;
    };
    // Index 26 is the first byte after the signature string, which this case changes to make a
    // version the reader rejects.
    Bytes wrongVersion = GoldenArchive("Bob", std::string(32, 'q'));
    wrongVersion[26] = 17;
    Bytes hugeCount = GoldenArchive("Bob", std::string(32, 'q'));
    // Bytes 47 to 50 lie inside the ten bytes of the empty account list; read little-endian they
    // form 0x7FFFFFFF.
    hugeCount[47] = 0xFF, hugeCount[48] = 0xFF, hugeCount[49] = 0xFF, hugeCount[50] = 0x7F;
    const Case cases[] = {
        {"text", Bytes(50000, 'A'), "hearthling.cfg ASCII"},
        {"empty", Bytes{}, nullptr},
        {"wrong version", wrongVersion, "hearthling.cfg二进制"},
        {"garbage", Bytes{1, 0, 2, 0, 3}, "hearthling.cfg二进制"},
    };
    // Every unreadable case returns kFailed and leaves defaults such as sizePreset 2; the empty
    // file posts no console line to check.
    for (const Case& c : cases)
    {
        ClearBus();
        WriteFile(path, c.content);
        CSystemSetting s(dir);
        EXPECT_EQ(s.LoadConfigFile(path), CSystemSetting::kFailed) << c.what;
        EXPECT_EQ(s.sizePreset, 2) << c.what;
        EXPECT_EQ(s.currentAccount.name, "") << c.what;
        if (c.line28)
            EXPECT_EQ(Posted(Msg::ConsoleLine).at(0).at(0), c.line28) << c.what;
    }
    // A count larger than the file can hold is a damaged list, not an allocation.
    WriteFile(path, hugeCount);
    CSystemSetting s(dir);
    // The bad count still returns 0 with no accounts, but sizePreset keeps its default 2, so
    // reading stops at the list.
    EXPECT_EQ(s.LoadConfigFile(path), 0);
    EXPECT_TRUE(s.accounts.empty());
    EXPECT_EQ(s.sizePreset, 2);
}

TEST_F(CSystemSettingFileTest, MissingFileSetsNoConfigFileAndTheSaveCreatesIt)
{
    CSystemSetting s(dir);
    // The constructor points configPath at hearthling.cfg in the given folder.
    EXPECT_EQ(s.configPath, dir + "/hearthling.cfg");
    const std::string other = dir + "/other.cfg";
    // A load of a missing file fails, sets noConfigFile, and still makes that path the one an
    // empty-path save writes to.
    EXPECT_EQ(s.LoadConfigFile(other), CSystemSetting::kFailed);
    EXPECT_TRUE(s.noConfigFile);
    EXPECT_EQ(s.configPath, other);
    EXPECT_EQ(s.SaveConfigFile(""), 0);
    EXPECT_FALSE(ReadFile(other).empty());

    // With no configPath, a load with an empty path fails, and a save into a folder that does not
    // exist fails too.
    CSystemSetting noPath("");
    noPath.configPath.clear();
    EXPECT_EQ(noPath.LoadConfigFile(""), CSystemSetting::kFailed);
    EXPECT_EQ(noPath.SaveConfigFile(dir + "/missing-folder/x.cfg"), CSystemSetting::kFailed);
}

// The login thread keeps the account and saves while the frame thread saves too: every save succeeds and the
// file always holds one login's name with that login's password.
TEST_F(CSystemSettingFileTest, ALoginSaveBesideTheFramesSaveLeavesOneWholeRecord)
{
    // The first save happens before the thread starts, so the main loop may read back an empty
    // name, which it skips.
    CSystemSetting s(dir);
    s.savePassword = true;
    ASSERT_EQ(s.SaveConfigFile(""), 0);
    constexpr int kRounds = 200;
    auto digest = [](int i)
    {
        char text[33];
        // Gives each round a distinct 32-character hex digest that the main thread can recompute
        // from the number in the name.
        std::snprintf(text, sizeof text, "%032x", i);
        return std::string(text);
    };
    std::atomic<int> failedSaves{0};
    std::thread login(
        [&]
        {
            for (int i = 1; i <= kRounds; ++i)
            {
                // The lock makes setting name and password and saving one step with respect to
                // other holders of the mutex; being recursive, it can be taken again by the same
                // thread.
                std::lock_guard<std::recursive_mutex> lock(s.Mutex());
                s.currentAccount.name = "user" + std::to_string(i);
                s.currentAccount.password = digest(i);
                failedSaves += s.SaveConfigFile("") != 0 ? 1 : 0;
            }
        });
    int torn = 0;
    for (int i = 0; i < kRounds; ++i)
    {
        failedSaves += s.SaveConfigFile("") != 0 ? 1 : 0;
        CSystemSetting back(dir);
        if (back.LoadConfigFile("") != 0)
        {
            ++torn;
            continue;
        }
        const std::string& name = back.currentAccount.name;
        // The name is "user" plus a number, so skipping its four letters gives the round; a
        // mismatched password means the record was torn.
        if (!name.empty() && back.currentAccount.password != digest(std::atoi(name.c_str() + 4)))
            ++torn;
    }
    login.join();
    EXPECT_EQ(failedSaves, 0);
    EXPECT_EQ(torn, 0);
    CSystemSetting last(dir);
    ASSERT_EQ(last.LoadConfigFile(""), 0);
    // After join, the file holds the login thread's final round.
    EXPECT_EQ(last.currentAccount.name, "user" + std::to_string(kRounds));
    EXPECT_EQ(last.currentAccount.password, digest(kRounds));
}

TEST_F(CSystemSettingFileTest, PathThatIsNoRegularFileLeavesTheDefaultsAndFailedSavesSayWhy)
{
    const std::string folder = dir + "/folder.cfg";
    // A folder at the config path makes both the load and the saves fail.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    CSystemSetting s(dir);
    s.sizePreset = 0;
    EXPECT_EQ(s.LoadConfigFile(folder), CSystemSetting::kFailed);
    EXPECT_NE(s.LastError().find("not a regular file"), std::string::npos) << s.LastError();
    // The failed load leaves the value set before it, 0, rather than restoring the default 2.
    EXPECT_EQ(s.sizePreset, 0);
    const auto lines = Posted(Msg::ConsoleLine);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().at(0).find(folder), std::string::npos);

    // The save names the file and what the system said.
    EXPECT_EQ(s.SaveConfigFile(""), CSystemSetting::kFailed);
    EXPECT_NE(s.LastError().find(folder), std::string::npos) << s.LastError();
    EXPECT_NE(s.LastError().find("Is a directory"), std::string::npos) << s.LastError();
    EXPECT_EQ(s.SaveConfigFile(dir + "/missing-folder/x.cfg"), CSystemSetting::kFailed);
    EXPECT_NE(s.LastError().find("No such file or directory"), std::string::npos) << s.LastError();
    // A successful save clears LastError.
    EXPECT_EQ(s.SaveConfigFile(dir + "/fine.cfg"), 0);
    EXPECT_TRUE(s.LastError().empty());
}

TEST(CSystemSettingTest, UnknownPresetKeepsTheWindowSize)
{
    CSystemSetting s("/x");
    // Preset 0 gives 240 x 180; unknown preset 7 is stored but leaves the size unchanged.
    s.ApplySizePreset(0);
    EXPECT_EQ(s.windowSize, std::make_pair(240, 180));
    s.ApplySizePreset(7);
    EXPECT_EQ(s.sizePreset, 7);
    EXPECT_EQ(s.windowSize, std::make_pair(240, 180));
}
} // namespace

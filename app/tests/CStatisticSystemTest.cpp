/*
 * Tests the statistics log, which writes lines into a file inside one folder, bounds its size, and
 * uploads copies named after the current user and time. The fixture pins the clock and time zone,
 * gives the log a user record and a message bus, and records dump uploads in a vector. Log uploads
 * are checked on the bus, and dump uploads through that callback. A parameterised suite streams
 * many lines into a bounded log and then inspects the file line by line.
 */
#include "app/walk/CStatisticSystem.h"
#include "testsupport/TempFolder.h"

#include "bus/CMessageSystem.h"
#include "platform/Services.h"
#include "platform/tetherline/PetUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Reads the whole file as text; a missing file reads as an empty string, which several checks rely
// on.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A log in a scratch folder standing for Binaries, user 1234 "bob", 5 July 2009 14:03:09 local time (UTC).
class CStatisticSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the zone set to UTC, local time equals the pinned Unix time, so the date and time
        // in upload names do not depend on the machine running the test.
        setenv("TZ", "UTC", 1);
        tzset();
        clock.setUnixTime(1246802589); // 2009-07-05 14:03:09 UTC
        services.clock = &clock;
        scoped = std::make_unique<hl::ScopedServices>(services);
        user.id = 1234;
        std::strcpy(user.name, "bob");
        user.gender = 1;
        log.SetFolder(folder.string());
        // The log asks this callback for the user each time it needs one, so a test can change
        // `user` afterwards and the next name shows the change.
        log.SetUserRecord([this] { return &user; });
        log.SetBus(&bus);
        // Dump uploads come here rather than onto the bus; `uploads` keeps one entry per call in
        // call order.
        log.SetDumpUpload([this](const ParamList& files) { uploads.push_back(files); });
    }
    // Closing in TearDown lets each test leave the log open and still have its file flushed and
    // released before the temp folder goes.
    void TearDown() override { log.Close(); }

    hl::ManualClock clock;
    hl::Services services = hl::Services::current();
    std::unique_ptr<hl::ScopedServices> scoped;
    hltest::TempFolder temp{"walk-stat"};
    fs::path folder = temp.Path();
    PetUser user;
    CMessageSystem bus;
    std::vector<ParamList> uploads;
    CStatisticSystem log;
};

// In the expected name, 2009-07-05 14:03:09 becomes `2009-7-5_14-3-9`; each field is printed
// without padding.
TEST_F(CStatisticSystemTest, UploadNameCarriesUserDateAndTimeWithoutLeadingZeros)
{
    ASSERT_TRUE(log.Open("log.txt", true));
    EXPECT_EQ("log.txt_1234_bob_2009-7-5_14-3-9.bak", log.MakeUploadName(".bak"));
    // A name from the server cannot carry the copy out of the folder.
    std::strcpy(user.name, "../x\\y");
    // Both slash kinds become '_' while dots stay, so "../x\y" yields ".._x_y".
    EXPECT_EQ("log.txt_1234_.._x_y_2009-7-5_14-3-9.dmp", log.MakeUploadName(".dmp"));
}

// The second argument to Open picks truncate (true) or append (false); writes made while no file
// is open are dropped without error.
TEST_F(CStatisticSystemTest, WritesAppendOrTruncateAndAreDroppedWhileClosed)
{
    log.Write("lost\n");
    ASSERT_TRUE(log.Open("log.txt", true));
    log.Write("one\n");
    log.Close();
    log.Write("lost\n");
    // Appending keeps "one\n" from the first session, so the file holds both lines.
    ASSERT_TRUE(log.Open("log.txt", false));
    log.Write("two\n");
    log.Close();
    EXPECT_EQ("one\ntwo\n", ReadFile(folder / "log.txt"));
    // Opening with truncate and writing nothing empties the file.
    ASSERT_TRUE(log.Open("log.txt", true));
    log.Close();
    EXPECT_EQ("", ReadFile(folder / "log.txt"));
}

// WriteLine needs no Open: it opens kDefaultLog itself and adds the newline.
TEST_F(CStatisticSystemTest, WriteLineOpensTheDefaultLogThenUploadsIt)
{
    ASSERT_TRUE(log.WriteLine("clicked"));
    ASSERT_TRUE(log.WriteLine("fed"));
    EXPECT_EQ("clicked\nfed\n", ReadFile(folder / CStatisticSystem::kDefaultLog));
    EXPECT_TRUE(log.UploadLog());
    ParamList params;
    EXPECT_TRUE(bus.FindMessage(CStatisticSystem::kUploadMessage, params));
    // After the upload the default log is restarted empty.
    EXPECT_EQ("", ReadFile(folder / CStatisticSystem::kDefaultLog));
}

// Paths that are empty, absolute, or that climb out of the folder with either separator are
// refused, and the log stays closed.
TEST_F(CStatisticSystemTest, PathsOutsideTheFolderAreRefused)
{
    for (const char* path : {"", "/tmp/log.txt", "../log.txt", "logs/../../log.txt", "..\\log.txt"})
    {
        EXPECT_FALSE(log.Open(path, true)) << path;
        EXPECT_FALSE(log.IsOpen()) << path;
    }
    // A relative path into an existing subfolder is accepted.
    fs::create_directories(folder / "logs");
    EXPECT_TRUE(log.Open("logs/stat.txt", true));
}

TEST_F(CStatisticSystemTest, UploadLogCopiesPostsAndRestartsTheLog)
{
    ASSERT_TRUE(log.Open("log.txt", true));
    log.Write("visit 1\n");
    ASSERT_TRUE(log.UploadLog());

    const std::string copy = "log.txt_1234_bob_2009-7-5_14-3-9.bak";
    EXPECT_EQ("visit 1\n", ReadFile(folder / copy));
    ParamList params;
    ASSERT_TRUE(bus.FindMessage(CStatisticSystem::kUploadMessage, params));
    // The bus message names the copy relative to Binaries and adds "-d".
    EXPECT_EQ((ParamList{"Binaries/" + copy, "-d"}), params);

    // The log starts again, empty, and takes new writes.
    EXPECT_TRUE(log.IsOpen());
    log.Write("visit 2\n");
    log.Close();
    EXPECT_EQ("visit 2\n", ReadFile(folder / "log.txt"));
}

// With no log open, UploadLog fails, posts nothing, and does not open a log.
TEST_F(CStatisticSystemTest, UploadWithoutALogPostsNothing)
{
    EXPECT_FALSE(log.UploadLog());
    EXPECT_EQ(0, bus.QueueLength());
    EXPECT_FALSE(log.IsOpen());
}

// A dump is copied with the ".dmp" suffix and passed to the upload callback; the bus stays empty.
TEST_F(CStatisticSystemTest, UploadDumpHandsTheCopyToTheFileHandler)
{
    ASSERT_TRUE(log.Open("log.txt", true));
    std::ofstream(folder / "CRASH.DMP") << "dump bytes";
    ASSERT_TRUE(log.UploadDump("CRASH.DMP"));
    const std::string copy = "log.txt_1234_bob_2009-7-5_14-3-9.dmp";
    EXPECT_EQ("dump bytes", ReadFile(folder / copy));
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ((ParamList{"Binaries/" + copy}), uploads[0]);
    EXPECT_EQ(0, bus.QueueLength());

    // A missing file and a path that leaves the folder both fail before the callback is reached,
    // so the count stays 1.
    EXPECT_FALSE(log.UploadDump("missing.dmp"));
    EXPECT_FALSE(log.UploadDump("../CRASH.DMP"));
    EXPECT_EQ(1u, uploads.size());
}

// Each row gives MatchesUser's filters; -1 in the range bounds or gender and an empty name mean
// "any", and modulo 0 turns off the remainder test.
TEST_F(CStatisticSystemTest, MatchesUserByIdRangeRemainderGenderAndName)
{
    struct Case
    {
        int idMin, idMax, modulo, remainder, gender;
        const char* name;
        bool expected;
    };
    // The user is 1234, gender 1, "bob".
    const Case cases[] = {
        {-1, -1, 0, 0, -1, "", true},         // everybody
        {-1, 10, 0, 0, -1, "", true},         // one negative bound ignores the range
        {1000, 2000, 0, 0, -1, "", true},     //
        {1234, 1234, 0, 0, -1, "", true},     // bounds included
        {1235, 2000, 0, 0, -1, "", false},    //
        {0, 1233, 0, 0, -1, "", false},       //
        {-1, -1, 10, 4, -1, "", true},        // 1234 % 10 == 4
        {-1, -1, 10, 3, -1, "", false},       //
        {-1, -1, 0, 3, -1, "", true},         // modulo 0 ignores the remainder
        {-1, -1, 0, 0, 1, "", true},          //
        {-1, -1, 0, 0, 0, "", false},         //
        {-1, -1, 0, 0, -1, "bob", true},      //
        {-1, -1, 0, 0, -1, "Bob", false},     // names compare exactly
        {1000, 2000, 617, 0, 1, "bob", true}, // 1234 = 2 x 617
    };
    // The streamed values let a failing row be identified from the output.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, log.MatchesUser(c.idMin, c.idMax, c.modulo, c.remainder, c.gender, c.name))
            << c.idMin << ' ' << c.idMax << ' ' << c.modulo << ' ' << c.remainder << ' ' << c.gender << ' ' << c.name;
}
} // namespace

namespace
{
/// A stream of lines into a bounded log: the bound, how the log was found at the start (bytes already in it)
/// and the lines written.
struct BoundCase
{
    const char* name;
    std::size_t bound;
    std::size_t existing;
    std::size_t lineLength;
    int lines;
};

class CStatisticSystemBoundTest : public CStatisticSystemTest, public ::testing::WithParamInterface<BoundCase>
{
};

// Builds "line N " padded with 'x' to `length`; resize would cut the text if `length` were shorter
// than the prefix, but every case here is 20 or more.
std::string NumberedLine(int n, std::size_t length)
{
    std::string line = "line " + std::to_string(n) + " ";
    line.resize(length, 'x');
    return line;
}
} // namespace

// However long the stream, the file stays within its bound, ends with the newest line, holds only whole lines
// in the order written, and is still uploaded whole.
TEST_P(CStatisticSystemBoundTest, LogStaysWithinItsBoundAndKeepsTheNewestLines)
{
    const BoundCase c = GetParam();
    log.SetMaxBytes(c.bound);
    // Writes the "found" contents before the first WriteLine opens the log, with no newline in
    // them, so any leftover would show up as a line of the wrong length.
    std::ofstream(folder / CStatisticSystem::kDefaultLog) << std::string(c.existing, 'o');
    for (int i = 0; i < c.lines; ++i)
        ASSERT_TRUE(log.WriteLine(NumberedLine(i, c.lineLength)));
    const std::string text = ReadFile(folder / CStatisticSystem::kDefaultLog);
    // For ShortLines each line takes 21 bytes with its newline, so a 4096 bound leaves room for at
    // most 195 lines out of 2000.
    EXPECT_LE(text.size(), c.bound);
    ASSERT_FALSE(text.empty());
    std::istringstream lines(text);
    std::string line;
    int previous = -1;
    while (std::getline(lines, line))
    {
        // Lengths equal to lineLength show that no line was cut, whether at the front, where
        // trimming happens, or by the leftover 'o' run.
        ASSERT_EQ(line.size(), c.lineLength) << "a cut line: " << line;
        // Skips the five characters "line "; stoi stops at the space after the number.
        const int n = std::stoi(line.substr(5));
        // The first kept line may carry any number; after that each number must be one more than
        // the one before.
        EXPECT_EQ(n, previous < 0 ? n : previous + 1);
        previous = n;
    }
    // The last line must be the last one written, so trimming drops only the oldest lines.
    EXPECT_EQ(previous, c.lines - 1);
    ASSERT_TRUE(log.UploadLog());
    // The upload copy must match the bounded file byte for byte.
    EXPECT_EQ(text, ReadFile(folder / "statistics.log_1234_bob_2009-7-5_14-3-9.bak"));
}

// The BoundCase name becomes the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Streams, CStatisticSystemBoundTest,
                         ::testing::Values(BoundCase{"ShortLines", 4096, 0, 20, 2000},
                                           BoundCase{"LongLines", 4096, 0, 1000, 50},
                                           BoundCase{"OverlongFileFound", 4096, 100000, 30, 10},
                                           BoundCase{"DefaultBound", CStatisticSystem::kMaxLogBytes, 0, 900, 3000}),
                         [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

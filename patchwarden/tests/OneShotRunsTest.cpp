/*
 * Tests the one-shot runs (publish, download, upload, pack and unpack) against a local FTP test
 * server and a temporary install root. The fixture publishes a content folder on the server side,
 * and each test writes a server line giving the port it serves on. A manual clock records sleeps,
 * and a recording opener collects the URL reports. Download tests cover fetched files, progress
 * and done reports, and failures for missing files, damaged packs, absent servers and bad names.
 * Upload tests cover the account, deletion on request and refusal of paths outside the root.
 */
#include "patchwarden/OneShotRuns.h"

#include "patchwarden/DownloadReporter.h"
#include "patchwarden/FileIndex.h"
#include "patchwarden/UploadAccount.h"
#include "patchwarden/tests/FtpTestServer.h"
#include "testsupport/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
class OneShotRunsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server_.Write("content/luascripts/toy.lua", "print('toy')");
        server_.Write("content/particle/风.particle", "particle_system x {}");
        server_.Write("uploads/.keep", "");
        std::ostringstream out;
        // Mode 1 builds the content folder's filelist.xml and packs each file for later downloads
        // to fetch.
        ASSERT_TRUE(hl::OneShotRuns::Publish(server_ / "content", 1, out));
        EXPECT_NE(out.str().find("文件索引 filelist.xml 创建完毕"), std::string::npos);
    }

    void WriteServerLine(int port, const std::string& remote = "content")
    {
        const std::string p = std::to_string(port);
        // The host and port appear twice; downloads land in Content under the root and uploads in
        // the server's uploads folder, and only the port and the remote folder vary.
        root_.Write("UpdateServer.txt", "local,127.0.0.1," + p + ",uploads,/Content," + remote + ",127.0.0.1," + p);
    }

    // Each call makes a new runner that shares the fixture's root, clock, URL recorder and log, so
    // reports add up across runs.
    hl::OneShotRuns Runs() { return hl::OneShotRuns(hl::RunContext{root_.Path(), clock_, urls_, log_}); }

    hltest::TempFolder server_;
    hltest::TempFolder root_;
    hl::ManualClock clock_;
    hl::RecordingUrlOpener urls_;
    std::ostringstream log_;
};

std::string Progress(const std::string& text, const std::string& title)
{
    return hl::DownloadReporter::ProgressUrl(text, title);
}
} // namespace

TEST_F(OneShotRunsTest, DownloadFetchesIntoNewFoldersAndReportsProgressThenDone)
{
    FtpTestServer ftp(server_.Path());
    WriteServerLine(ftp.Port());
    const std::vector<std::string> files{"luascripts/toy.lua", "particle/风.particle"};
    EXPECT_TRUE(Runs().Download(files)) << log_.str();
    EXPECT_EQ(root_.Read("Content/luascripts/toy.lua"), "print('toy')");
    EXPECT_EQ(root_.Read("Content/particle/风.particle"), "particle_system x {}");

    ASSERT_GE(urls_.urls.size(), 4u);
    EXPECT_EQ(urls_.urls.front(), Progress("资源下载中", "请稍等"));
    // The last two reports are a final 100% progress with its own title, then the done report; a
    // 100% progress with the fetching title also comes earlier.
    EXPECT_EQ(urls_.urls[urls_.urls.size() - 2], Progress("资源下载:100%", "完成"));
    EXPECT_EQ(urls_.urls.back(), hl::DownloadReporter::DoneUrls(files).back());
    EXPECT_NE(std::find(urls_.urls.begin(), urls_.urls.end(), Progress("资源下载:100%", "请稍等")), urls_.urls.end());
    // No downloaded copy of the list is left under Content.
    EXPECT_FALSE(root_.Exists("Content/filelist_download.xml"));
}

// The list is checked by reading it: a SIZE that lies about it (as about every file) does not stop the download.
TEST_F(OneShotRunsTest, DownloadUsesAWholeListWhateverSizeTheServerGives)
{
    // Every SIZE answer claims 5 bytes, the list's included.
    FtpTestServer ftp(server_.Path(), FtpTestServer::LyingSize{5});
    WriteServerLine(ftp.Port());
    EXPECT_TRUE(Runs().Download({"luascripts/toy.lua"})) << log_.str();
    EXPECT_EQ(root_.Read("Content/luascripts/toy.lua"), "print('toy')");
    EXPECT_EQ(urls_.urls.back(), hl::DownloadReporter::DoneUrls({"luascripts/toy.lua"}).back());
}

TEST_F(OneShotRunsTest, DownloadOfAMissingFileFailsAfterFiveTries)
{
    FtpTestServer ftp(server_.Path());
    WriteServerLine(ftp.Port());
    const std::vector<std::string> files{"luascripts/toy.lua", "nowhere/absent.lua"};
    EXPECT_FALSE(Runs().Download(files));
    ASSERT_GE(urls_.urls.size(), 2u);
    // Just before the failure report, a progress report names the file that could not be fetched.
    EXPECT_EQ(urls_.urls[urls_.urls.size() - 2], Progress("资源下载失败", "nowhere/absent.lua"));
    EXPECT_EQ(urls_.urls.back(), "tumblekin://doaction/id=98&file=luascripts/toy.lua%20nowhere/absent.lua%20");
    // Five tries make four pauses, 4000 on the manual clock in all.
    EXPECT_EQ(clock_.totalSlept(), 4u * 1000u);
}

TEST_F(OneShotRunsTest, DownloadWithADamagedFileFailsAndKeepsTheOldCopy)
{
    // The packed copy the server holds is garbage.
    server_.Write("content/luascripts/toy.lua.kz", "garbage");
    root_.Write("Content/luascripts/toy.lua", "old");
    FtpTestServer ftp(server_.Path());
    WriteServerLine(ftp.Port());
    EXPECT_FALSE(Runs().Download({"luascripts/toy.lua"}));
    EXPECT_EQ(root_.Read("Content/luascripts/toy.lua"), "old");
    EXPECT_EQ(urls_.urls.back(), "tumblekin://doaction/id=98&file=luascripts/toy.lua%20");
}

// A download asked for while the server is down (or its folder is gone) gets the failure report naming every file,
// and nothing before it: no balloon, not even the one a file that could not be fetched gets.
TEST_F(OneShotRunsTest, DownloadWithoutServerOrFolderReportsFailureOnly)
{
    const std::vector<std::string> told{"tumblekin://doaction/id=98&file=luascripts/toy.lua%20particle/"
                                        "%E9%A3%8E.particle%20"};
    {
        // The server is stopped at the end of this block, so the line points at a port that
        // nothing serves.
        FtpTestServer gone(server_.Path());
        WriteServerLine(gone.Port());
    }
    EXPECT_FALSE(Runs().Download({"luascripts/toy.lua", "particle/风.particle"}));
    EXPECT_EQ(urls_.urls, told);

    FtpTestServer ftp(server_.Path());
    // A live server whose remote folder does not exist gives the same reports and writes nothing.
    WriteServerLine(ftp.Port(), "missing-folder");
    urls_.urls.clear();
    EXPECT_FALSE(Runs().Download({"luascripts/toy.lua", "particle/风.particle"}));
    EXPECT_EQ(urls_.urls, told);
    EXPECT_FALSE(root_.Exists("Content/luascripts/toy.lua"));
}

TEST_F(OneShotRunsTest, DownloadOfABadNameReportsFailureOnly)
{
    // With no server line written, a name leaving the root gets only the failure report and
    // creates nothing outside.
    EXPECT_FALSE(Runs().Download({"../escape.lua"}));
    EXPECT_EQ(urls_.urls, (std::vector<std::string>{"tumblekin://doaction/id=98&file=../escape.lua%20"}));
    EXPECT_FALSE(std::filesystem::exists(root_.Path() + "/escape.lua"));
}

TEST_F(OneShotRunsTest, UploadPutsTheFileUnderItsBaseNameWithTheAccountAndDeletesOnRequest)
{
    FtpTestServer ftp(server_.Path(), 0, "pet", "wzq");
    WriteServerLine(ftp.Port());
    root_.Write("UploadAccount.txt", "pet,wzq\n");
    root_.Write("Binaries/ husky.dmp", "dump bytes");
    // With -del the local file is deleted after upload; it is stored under its base name, leading
    // space kept.
    EXPECT_TRUE(Runs().Upload({"-del", "Binaries/ husky.dmp"})) << log_.str();
    EXPECT_EQ(server_.Read("uploads/ husky.dmp"), "dump bytes");
    EXPECT_FALSE(root_.Exists("Binaries/ husky.dmp"));

    root_.Write("logs/a.txt", "log");
    EXPECT_TRUE(Runs().Upload({"logs/a.txt"}));
    EXPECT_EQ(server_.Read("uploads/a.txt"), "log");
    EXPECT_TRUE(root_.Exists("logs/a.txt"));
}

TEST_F(OneShotRunsTest, UploadThatCannotHappenKeepsTheFile)
{
    FtpTestServer ftp(server_.Path(), 0, "pet", "wzq");
    WriteServerLine(ftp.Port());
    // A wrong password makes the login fail, so -del deletes nothing; -del with no file and a name
    // leaving the root fail too.
    root_.Write("UploadAccount.txt", "pet,wrong\n");
    root_.Write("crash.dmp", "dump");
    EXPECT_FALSE(Runs().Upload({"-del", "crash.dmp"}));
    EXPECT_TRUE(root_.Exists("crash.dmp"));
    EXPECT_FALSE(Runs().Upload({"-del"}));
    EXPECT_FALSE(Runs().Upload({"../outside"}));
}

TEST_F(OneShotRunsTest, UploadWithoutTheSettingLogsInWithTheDefaultAccount)
{
    // With no UploadAccount.txt, the run logs in with the defaults the server accepts.
    FtpTestServer ftp(server_.Path(), 0, hl::UploadAccount::kDefaultUser, hl::UploadAccount::kDefaultPassword);
    WriteServerLine(ftp.Port());
    root_.Write("crash.dmp", "dump");
    EXPECT_TRUE(Runs().Upload({"crash.dmp"})) << log_.str();
    EXPECT_EQ(server_.Read("uploads/crash.dmp"), "dump");
}

TEST_F(OneShotRunsTest, UploadStaysInsideTheInstallRootAndNeverTakesTheSettings)
{
    FtpTestServer ftp(server_.Path(), 0, hl::UploadAccount::kDefaultUser, hl::UploadAccount::kDefaultPassword);
    WriteServerLine(ftp.Port());
    hltest::TempFolder outside;
    outside.Write("hostname", "outside bytes");
    root_.Write("logs/.keep", "");
    // A file link and a folder link inside the root lead outside, the settings file is an ordinary
    // file inside, and alias.log links to a file inside.
    std::filesystem::create_symlink(outside / "hostname", root_ / "logs/crash.log");
    std::filesystem::create_directory_symlink(outside.Path(), root_ / "out");
    root_.Write("hearthling.cfg", "settings");
    root_.Write("real.log", "inside");
    std::filesystem::create_symlink(root_ / "real.log", root_ / "alias.log");

    EXPECT_FALSE(Runs().Upload({"-del", "logs/crash.log"}));
    EXPECT_FALSE(Runs().Upload({"-del", "out/hostname"}));
    EXPECT_FALSE(Runs().Upload({"-del", "hearthling.cfg"}));
    // The refused runs leave the links, the outside file and the settings as they were, and
    // nothing reaches the server.
    EXPECT_TRUE(std::filesystem::is_symlink(root_ / "logs/crash.log"));
    EXPECT_EQ(outside.Read("hostname"), "outside bytes");
    EXPECT_EQ(root_.Read("hearthling.cfg"), "settings");
    EXPECT_FALSE(server_.Exists("uploads/crash.log"));
    EXPECT_FALSE(server_.Exists("uploads/hostname"));
    EXPECT_FALSE(server_.Exists("uploads/hearthling.cfg"));

    // A link inside the root uploads its file, but deleting takes only a file named itself.
    EXPECT_TRUE(Runs().Upload({"-del", "alias.log"})) << log_.str();
    EXPECT_EQ(server_.Read("uploads/alias.log"), "inside");
    EXPECT_TRUE(root_.Exists("real.log"));
}

TEST_F(OneShotRunsTest, PackThenUnpackRoundTrip)
{
    hltest::TempFolder publish;
    publish.Write("a.txt", "alpha");
    publish.Write("deep/b.bin", std::string(5000, 'b'));
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(publish.Path(), 1, out));
    hl::FileIndex packedList;
    ASSERT_TRUE(packedList.LoadFileIndex(publish / "filelist.xml"));
    // Both files are listed.
    EXPECT_EQ(packedList.files.size(), 2u);

    std::filesystem::remove(publish / "a.txt");
    std::filesystem::remove(publish / "deep/b.bin");
    // Mode 2 unpacks each .kz back into its plain file, so the removed originals return.
    ASSERT_TRUE(hl::OneShotRuns::Publish(publish.Path(), 2, out));
    EXPECT_EQ(publish.Read("a.txt"), "alpha");
    EXPECT_EQ(publish.Read("deep/b.bin"), std::string(5000, 'b'));
    hl::FileIndex unpackedList;
    ASSERT_TRUE(unpackedList.LoadFileIndex(publish / "filelist.xml"));
    // "/e" lists the files as found: the packed ones, not the plain files made from them.
    EXPECT_EQ(unpackedList.files.count("a.txt.kz"), 1u);
    EXPECT_EQ(unpackedList.files.count("a.txt"), 0u);
}

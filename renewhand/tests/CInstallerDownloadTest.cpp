/*
 * Exercises CInstallerDownload::DownloadOne against the fixture's FTP server. It covers fresh
 * downloads, resuming a shorter local file, restarting over a longer one, and removal when the
 * digest fails. A progress callback records each DownloadTask so the reported totals can be
 * checked. Retries are measured through the fixture's clock, whose total sleep shows how many
 * attempts were made.
 */
#include "renewhand/CInstallerDownload.h"

#include "renewhand/tests/FtpFixture.h"

#include <vector>

namespace
{
class CInstallerDownloadTest : public renewhand::test::FtpFixture
{
protected:
    CInstallerDownload::Result Download()
    {
        // Services are installed only for the call, so the fixture's clock and other services
        // apply to this download.
        hl::ScopedServices scoped(services_);
        return download_.DownloadOne("installers", entry_, "127.0.0.1", Port(), "", "");
    }

    std::vector<DownloadTask> reports_;
    // The callback keeps a copy of each progress report and ignores the rate.
    CInstallerDownload download_{Root(), [this](const DownloadTask& t, double) { reports_.push_back(t); }};
};

TEST_F(CInstallerDownloadTest, FreshDownloadVerifiesAgainstTheList)
{
    // The extra 17 bytes make the size not a whole number of KB.
    const std::string installer = Content(200 * 1024 + 17);
    Publish(installer);
    StartServer();

    ASSERT_EQ(Download(), CInstallerDownload::Done);
    EXPECT_EQ(Read(LocalFile()), installer);
    EXPECT_EQ(download_.Task().total, installer.size());
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(reports_.back().received, installer.size());
}

TEST_F(CInstallerDownloadTest, TheDigestDecidesNotTheRoundedSizeShownToTheUser)
{
    const std::string installer = Content(1953 * 1024 + 100);
    Publish(installer);
    // 2000 KB is 2,048,000 bytes against the file's 1,999,972, so a check by size would fail; Done
    // shows that only the digest counts.
    entry_.size = 2000; // "about 2 MB" as the publisher wrote it
    StartServer();
    EXPECT_EQ(Download(), CInstallerDownload::Done);
    EXPECT_EQ(Read(LocalFile()), installer);
}

TEST_F(CInstallerDownloadTest, ResumesAShorterPartialFile)
{
    const std::string installer = Content(1000 * 1024);
    Publish(installer);
    std::filesystem::create_directories(Root() + "/updateFiles");
    // The local file holds the first 300 KB of the installer, as an interrupted download would
    // leave it.
    std::ofstream(LocalFile(), std::ios::binary) << installer.substr(0, 300 * 1024);
    StartServer();

    ASSERT_EQ(Download(), CInstallerDownload::Done);
    EXPECT_EQ(Read(LocalFile()), installer);
    ASSERT_FALSE(reports_.empty());
    EXPECT_GE(reports_.front().received, 300u * 1024) << "the resumed part counts from the start";
    bool onlyTheRest = false;
    // The server's log must show a request naming the 700 KB still missing (1000 KB minus 300 KB),
    // that is 716,800 bytes.
    for (const std::string& line : server_->Lines())
        onlyTheRest = onlyTheRest || line.find("bytes=" + std::to_string(700 * 1024)) != std::string::npos;
    EXPECT_TRUE(onlyTheRest) << "the server sent only what was missing";
}

TEST_F(CInstallerDownloadTest, ALocalFileLongerThanTheServersStartsAgain)
{
    const std::string installer = Content(64 * 1024);
    Publish(installer);
    std::filesystem::create_directories(Root() + "/updateFiles");
    // 80 KB of other bytes is longer than the 64 KB served, so the download has to start over.
    std::ofstream(LocalFile(), std::ios::binary) << Content(80 * 1024, 7);
    StartServer();

    ASSERT_EQ(Download(), CInstallerDownload::Done);
    EXPECT_EQ(Read(LocalFile()), installer);
}

TEST_F(CInstallerDownloadTest, ACorruptedInstallerIsRemovedAndThenFetchedWhole)
{
    const std::string installer = Content(64 * 1024);
    Publish(installer);
    std::filesystem::create_directories(Root() + "/updateFiles");
    // Same length, other bytes: resume has nothing left to fetch, the digest catches it.
    std::ofstream(LocalFile(), std::ios::binary) << Content(64 * 1024, 3);
    StartServer();

    // The first call fails and deletes the bad file; the second call then finds nothing local and
    // fetches all 64 KB.
    EXPECT_EQ(Download(), CInstallerDownload::Failed);
    EXPECT_FALSE(std::filesystem::exists(LocalFile()));
    EXPECT_EQ(Download(), CInstallerDownload::Done);
    EXPECT_EQ(Read(LocalFile()), installer);
}

TEST_F(CInstallerDownloadTest, AServerFileThatDoesNotMatchTheListIsRefused)
{
    const std::string listed = Content(64 * 1024);
    const std::string truncated = listed.substr(0, 40 * 1024);
    const std::string tampered = Content(64 * 1024, 9);
    // A 40 KB truncation and same-length different bytes are each served against the entry built
    // from listed; each run starts with no local folder and a fresh server.
    for (const std::string* served : {&truncated, &tampered})
    {
        Publish(*served, &listed);
        std::filesystem::remove_all(Root() + "/updateFiles");
        server_.reset();
        StartServer();
        EXPECT_EQ(Download(), CInstallerDownload::Failed);
        EXPECT_FALSE(std::filesystem::exists(LocalFile()));
    }
}

TEST_F(CInstallerDownloadTest, NoServerEndsAfterFiveTries)
{
    Publish(Content(1024));
    // Nothing listens on port 1.
    EXPECT_EQ(Download(), CInstallerDownload::NoConnection);
    // No sleep follows the last try, so five attempts give four gaps of 1000.
    EXPECT_EQ(clock_.totalSlept(), 4u * 1000) << "five attempts, a second apart";
    // A failed connection creates no updateFiles folder.
    EXPECT_FALSE(std::filesystem::exists(Root() + "/updateFiles"));
}

TEST_F(CInstallerDownloadTest, AMissingInstallerDirectoryEndsAfterFiveTries)
{
    Publish(Content(1024));
    StartServer();
    hl::ScopedServices scoped(services_);
    // A directory the server lacks is reported as NoConnection and is retried like an absent
    // server.
    EXPECT_EQ(download_.DownloadOne("nosuchdir", entry_, "127.0.0.1", Port(), "", ""),
              CInstallerDownload::NoConnection);
    EXPECT_EQ(clock_.totalSlept(), 4u * 1000);
}

TEST_F(CInstallerDownloadTest, AMissingInstallerFails)
{
    StartServer();
    // 32 'a' characters form a well-formed MD5 for the entry, while no file is published for it.
    entry_.md5 = std::string(32, 'a');
    entry_.size = 1;
    EXPECT_EQ(Download(), CInstallerDownload::Failed);
}
} // namespace

/*
 * Tests the download worker against the fixture's local FTP server, with message boxes and process
 * starts recorded instead of performed. A verified download is confirmed by a yes/no box and
 * started with a --prefix of the absolute root and owner-only permissions. It is followed by one
 * close request to a window of the client's class. A "no" answer or a failed start leaves the
 * client alone, and connection or verification failures each show exactly one box and leave no
 * file.
 */
#include "renewhand/CDownloadWorker.h"
#include "platform/PetWindowNames.h"

#include "renewhand/tests/FtpFixture.h"

#include "platform/MessageBox.h"
#include "platform/ProcessStarter.h"
#include "platform/WindowMessage.h"

#include <sys/stat.h>

namespace
{
class CDownloadWorkerTest : public renewhand::test::FtpFixture
{
protected:
    CDownloadWorkerTest()
    {
        // The recorders replace the message box and process starter; Run installs the services
        // only for the worker's lifetime.
        services_.messageBox = &boxes_;
        services_.processes = &processes_;
    }

    CDownloadWorker::Outcome Run()
    {
        hl::ScopedServices scoped(services_);
        CDownloadWorker worker(Root(), nullptr, nullptr);
        return worker.Run(entry_, InstallerServer{"127.0.0.1", Port(), "installers", "", ""});
    }

    /// The client's pet window, recording what reaches it.
    std::vector<hl::WindowMessage> ClientMessages(hl::WindowMessageEndpoint& client)
    {
        std::vector<hl::WindowMessage> got;
        // Collects every message that reaches the client endpoint within a wait of 500 and answers
        // each with 0; an empty result means nothing was sent.
        client.waitAndPoll(
            [&](const hl::WindowMessage& m)
            {
                got.push_back(m);
                return LRESULT(0);
            },
            500);
        return got;
    }

    hl::RecordingMessageBox boxes_;
    hl::RecordingProcessStarter processes_;
};

TEST_F(CDownloadWorkerTest, StartsTheVerifiedInstallerAndAsksTheClientToClose)
{
    Publish(Content(48 * 1024));
    StartServer();
    hl::WindowMessageEndpoint client(CDownloadWorker::kClientWindowClass);
    // The box answers yes, so the worker goes on to start the installer.
    boxes_.answer = hl::IDYES;

    EXPECT_EQ(Run(), CDownloadWorker::Outcome::Started);

    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "下载完成，点击确定开始更新");
    EXPECT_EQ(boxes_.boxes[0].caption, "在线升级");
    EXPECT_EQ(boxes_.boxes[0].flags, hl::MB_YESNO);
    const std::string root = std::filesystem::absolute(Root()).string();
    ASSERT_EQ(processes_.calls.size(), 1u);
    EXPECT_EQ(processes_.calls[0].program, std::filesystem::absolute(LocalFile()).string());
    EXPECT_EQ(processes_.calls[0].args, std::vector<std::string>{"--prefix=" + root});
    EXPECT_EQ(processes_.calls[0].workDir, root);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(LocalFile().c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits; only the owner may read, write and run the
    // installer.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The worker's close request must arrive exactly once, with both parameters zero.
    const std::vector<hl::WindowMessage> got = ClientMessages(client);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, hl::PetWindow::kCloseRequest);
    EXPECT_EQ(got[0].wParam, 0u);
    EXPECT_EQ(got[0].lParam, 0);
}

TEST_F(CDownloadWorkerTest, WithoutARunningClientOnlyTheInstallerStarts)
{
    Publish(Content(4 * 1024));
    StartServer();
    boxes_.answer = hl::IDYES;
    EXPECT_EQ(Run(), CDownloadWorker::Outcome::Started);
    // No endpoint of the client's class exists here, yet the outcome is still Started.
    EXPECT_EQ(processes_.calls.size(), 1u);
}

TEST_F(CDownloadWorkerTest, NothingStartsWhenTheUserSaysNoOrTheStartFails)
{
    Publish(Content(4 * 1024));
    StartServer();
    hl::WindowMessageEndpoint client(CDownloadWorker::kClientWindowClass);

    // The same fixture runs twice: first the user declines, then the starter reports failure.
    boxes_.answer = hl::IDNO;
    EXPECT_EQ(Run(), CDownloadWorker::Outcome::Declined);
    EXPECT_TRUE(processes_.calls.empty());

    boxes_.answer = hl::IDYES;
    processes_.succeed = false;
    EXPECT_EQ(Run(), CDownloadWorker::Outcome::StartFailed);
    EXPECT_TRUE(ClientMessages(client).empty()) << "the client keeps running when nothing was started";
}

TEST_F(CDownloadWorkerTest, FailuresAreToldOnce)
{
    // No server at all.
    Publish(Content(4 * 1024));
    // StartServer was not called, so nothing listens and the worker ends NotConnected after one
    // box.
    EXPECT_EQ(Run(), CDownloadWorker::Outcome::NotConnected);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "无法连接服务器");

    // A server whose installer never matches the list: two whole attempts, then one box.
    const std::string listed = Content(8 * 1024);
    // The served file differs from the one the list entry was built from, so every download fails
    // its check.
    Publish(Content(8 * 1024, 5), &listed);
    StartServer();
    // Boxes from the first run are cleared, so the count below covers only this run.
    boxes_.boxes.clear();
    EXPECT_EQ(Run(), CDownloadWorker::Outcome::NotDownloaded);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "无法下载指定文件");
    EXPECT_EQ(boxes_.boxes[0].caption, "在线升级");
    EXPECT_TRUE(processes_.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(LocalFile())) << "nothing unverified is left to run";
}
} // namespace

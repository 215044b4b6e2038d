/*
 * Drives the update wizard and its controls against a local FTP fixture and a jump-link server
 * process, with recording message boxes, process starters and URL openers installed as the current
 * services. The end-to-end tests click through the steps and wait with the event loop running
 * until the worker-driven page changes arrive, then check what was recorded; the others check
 * single behaviours of the frame and of the link control, and one optionally writes screenshots.
 */
#include "renewhand/ui/CRenewhandDlg.h"
#include "platform/PetWindowNames.h"

#include "renewhand/tests/FtpFixture.h"
#include "renewhand/ui/CStep3.h"
#include "renewhand/ui/CStep4.h"
#include "renewhand/ui/CSuperLinkCtrl.h"

#include "platform/MessageBox.h"
#include "platform/ProcessStarter.h"
#include "platform/Random.h"
#include "platform/UrlOpener.h"
#include "platform/WindowMessage.h"
#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/SkinStyle.h"
#include "testsupport/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
class CRenewhandDlgTest : public renewhand::test::FtpFixture
{
protected:
    // Tests may run without a display, so an offscreen QApplication is created once; setenv's last
    // argument 0 keeps a platform already chosen in the environment.
    CRenewhandDlgTest()
    {
        if (!QApplication::instance())
        {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
            // Static because QApplication keeps referring to argc and argv for its whole life.
            static int argc = 1;
            static char name[] = "renewhand_ui_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv); // lives to the end of the test program
        }
        // Only filled here; each test puts them in force with its own hl::ScopedServices, so
        // nothing is recorded before that point.
        services_.clock = &systemClock_;
        services_.random = &random_;
        services_.http = &http_;
        services_.messageBox = &boxes_;
        services_.processes = &processes_;
        services_.urls = &urls_;
    }

    /// A jump-link stand-in that offers the published installer as version 1.0.3.1.
    /// Without the digest the list has the fields the format names and nothing more.
    std::unique_ptr<renewhand::test::ServerProcess> JumpServer(bool withDigest = true)
    {
        // Written into the fixture's temporary folder; the file name and size come from the
        // published entry, so they match what the FTP fixture serves.
        const std::string list = tmp_.base() + "/list.json";
        std::ofstream(list) << R"({"forceToUpdate":"1.0.0.0","files":[{"fileName":")" << entry_.fileName
                            << R"(","size":)" << entry_.size << R"(,"version":"1.0.3.1","info":"更好的狗")"
                            << (withDigest ? R"(,"md5":")" + entry_.md5 + "\"" : std::string()) << "}]}";
        return std::make_unique<renewhand::test::ServerProcess>(renewhand::test::JumpLinkStandinArgs(list),
                                                                "127.0.0.1:");
    }

    RenewhandSettings Settings(int jumpPort, const std::string& version)
    {
        RenewhandSettings s;
        s.currentVersion = version;
        // The port comes from the jump server process; tests that never leave the welcome page
        // pass 1, which is never contacted.
        s.jumpServer = "http://127.0.0.1:" + std::to_string(jumpPort);
        s.root = Root();
        // Points the download at the fixture's server on loopback, in its installers folder, with
        // an empty user and password.
        s.server = InstallerServer{"127.0.0.1", Port(), "installers", "", ""};
        return s;
    }

    hl::SystemClock systemClock_;
    hl::LcgRandom random_;
    hl::CurlHttpClient http_;
    hl::RecordingMessageBox boxes_;
    hl::RecordingProcessStarter processes_;
    hl::RecordingUrlOpener urls_;
};

TEST_F(CRenewhandDlgTest, FromWelcomeToTheStartedInstaller)
{
    // 102400 bytes, which step 3 must show as 100, that is in units of 1024 bytes.
    const std::string installer = Content(100 * 1024);
    Publish(installer);
    StartServer();
    auto jump = JumpServer();
    // Listens under the pet window's class name, so the close request the wizard sends to a
    // running client can be caught after the installer starts.
    hl::WindowMessageEndpoint client(hl::PetWindow::kClassName);
    hl::ScopedServices scoped(services_);
    // IDYES answers the download-complete notice, the only box this run expects.
    boxes_.answer = hl::IDYES;

    CRenewhandDlg frame(Settings(jump->Port(), "1.0.3.0"));
    frame.show();
    EXPECT_EQ(frame.Steps().CurrentStep(), 1u);
    EXPECT_FALSE(frame.ButtonOf(IWizardView::Back)->isVisible());

    frame.ButtonOf(IWizardView::Next)->click();
    EXPECT_FALSE(frame.ButtonOf(IWizardView::Next)->isVisible()) << "no Next while checking";
    // Checking runs off the GUI thread; WaitRunningEvents keeps the event loop turning so queued
    // results land, up to the 60000 given.
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return frame.Steps().CurrentStep() == 3; }, 60000));
    auto* step3 = static_cast<CStep3*>(frame.Page(3));
    EXPECT_EQ(step3->FileName()->text().toStdString(), entry_.fileName);
    EXPECT_EQ(step3->Size()->text(), "100");
    EXPECT_EQ(step3->Details()->toPlainText().toStdString(), "更好的狗");

    frame.ButtonOf(IWizardView::Next)->click();
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return frame.Steps().CurrentStep() == 5; }, 60000));
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !frame.isVisible(); }, 60000))
        << "the wizard closes itself after the download";

    // Exactly one box, the completion notice from step 5, compared verbatim.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "下载完成，点击确定开始更新");
    ASSERT_EQ(processes_.calls.size(), 1u);
    // The started program's contents equal the published installer, so the whole file was written
    // before it was started.
    EXPECT_EQ(Read(processes_.calls[0].program), installer);
    std::vector<hl::WindowMessage> got;
    // Waits up to 2000 for window messages, answering each with 0; exactly one close request must
    // arrive.
    client.waitAndPoll(
        [&](const hl::WindowMessage& m)
        {
            got.push_back(m);
            return LRESULT(0);
        },
        2000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, hl::PetWindow::kCloseRequest);
}

TEST_F(CRenewhandDlgTest, TheSameVersionEndsWithFinishOnly)
{
    Publish(Content(1024));
    auto jump = JumpServer();
    hl::ScopedServices scoped(services_);

    // The current version equals the listed one, so checking ends on step 4 with only Finish
    // offered and no box shown.
    CRenewhandDlg frame(Settings(jump->Port(), "1.0.3.1"));
    frame.show();
    frame.ButtonOf(IWizardView::Next)->click();
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return frame.Steps().CurrentStep() == 4; }, 60000));
    EXPECT_TRUE(frame.ButtonOf(IWizardView::Finish)->isVisible());
    EXPECT_FALSE(frame.ButtonOf(IWizardView::Cancel)->isVisible());
    frame.ButtonOf(IWizardView::Finish)->click();
    EXPECT_EQ(frame.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(CRenewhandDlgTest, AListWithoutDigestSaysTheUpdateCannotBeVerifiedAndFetchesNothing)
{
    Publish(Content(1024));
    StartServer();
    // Without the md5 field the entry cannot be checked: step 4 names the version, nothing is
    // written under updateFiles and no process is started.
    auto jump = JumpServer(false);
    hl::ScopedServices scoped(services_);

    CRenewhandDlg frame(Settings(jump->Port(), "1.0.3.0"));
    frame.show();
    frame.ButtonOf(IWizardView::Next)->click();
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return frame.Steps().CurrentStep() == 4; }, 60000));
    const std::string notice = static_cast<CStep4*>(frame.Page(4))->Notice()->text().toStdString();
    EXPECT_NE(notice.find("1.0.3.1"), std::string::npos) << notice;
    EXPECT_NE(notice.find("无法验证"), std::string::npos) << notice;
    EXPECT_FALSE(std::filesystem::exists(Root() + "/updateFiles/" + entry_.fileName));
    EXPECT_TRUE(processes_.calls.empty());
}

TEST_F(CRenewhandDlgTest, EscapeAsksBeforeClosing)
{
    hl::ScopedServices scoped(services_);
    CRenewhandDlg frame(Settings(1, "1.0.3.0"));
    frame.show();
    // IDCANCEL refuses the confirmation, so reject leaves the frame open; with IDOK the next close
    // goes through.
    boxes_.answer = hl::IDCANCEL;
    frame.reject();
    EXPECT_TRUE(frame.isVisible());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "你确定要取消吗？");
    boxes_.answer = hl::IDOK;
    frame.close();
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(CRenewhandDlgTest, LinksTakeWebAndMailAddressesOnly)
{
    hl::ScopedServices scoped(services_);
    // Never shown and without a parent; events are sent straight to it.
    CSuperLinkCtrl link("x");
    EXPECT_TRUE(link.SetLink("https://hearthling.example.org/"));
    EXPECT_TRUE(link.SetLink("help@hearthling.example.org"));
    EXPECT_EQ(link.Target().toStdString(), "mailto:help@hearthling.example.org");
    // A press alone is enough, since the link opens its target on press, not on release.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&link, &press);
    EXPECT_EQ(urls_.urls, std::vector<std::string>{"mailto:help@hearthling.example.org"});
    EXPECT_EQ(link.CurrentColour(), CSuperLinkCtrl::VisitedColour());

    // Neither "http" nor "@": refused, the target cleared, and the format error recorded as the
    // only box.
    EXPECT_FALSE(link.SetLink("hearthling"));
    EXPECT_TRUE(link.Target().isEmpty());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Error: wrong superlink format");
}
} // namespace

TEST_F(CRenewhandDlgTest, FrameWearsTheDialogsSkin)
{
    hl::ScopedServices scoped(services_);
    CRenewhandDlg frame(Settings(1, "1.0.3.0"));

    EXPECT_EQ(frame.windowTitle(), QString::fromUtf8(CSkinDialog::kWindowText));
    EXPECT_TRUE(frame.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frame.mask(), SkinStyle::RoundedRegion(frame.rect())) << "cut to the dialogs' rounded shape";
    ASSERT_NE(frame.BackgroundPicture(), nullptr);
    EXPECT_EQ(frame.BackgroundPicture()->size(), frame.size());

    // Every wizard button must wear the first array's text-button strip and take its frame size.
    const CImageStrip* textStrip = CDialogImages::Instance().FirstStrip(CDialogImages::kTextButton);
    ASSERT_NE(textStrip, nullptr);
    const struct
    {
        IWizardView::Button button;
        const char* caption;
    } buttons[] = {{IWizardView::Cancel, "取消"},
                   {IWizardView::Next, "下一步"},
                   {IWizardView::Back, "上一步"},
                   {IWizardView::Finish, "完成"}};
    for (const auto& b : buttons)
    {
        CPetBitmapButton* button = frame.ButtonOf(b.button);
        ASSERT_NE(button, nullptr) << b.caption;
        EXPECT_EQ(button->ImageList(), textStrip) << b.caption;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(button->size(), textStrip->FrameSize()) << b.caption;
        EXPECT_TRUE(frame.rect().contains(button->geometry())) << b.caption;
    }
    // The pages lie inside the rim, below the title band.
    EXPECT_TRUE(frame.rect().adjusted(1, 30, -1, -1).contains(frame.Page(1)->geometry()));
}

TEST_F(CRenewhandDlgTest, ScreenshotsOfTheWizard)
{
    // Skipped unless HL_SCREENSHOT_DIR names a folder; the pictures are saved there.
    const char* folder = std::getenv("HL_SCREENSHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "set HL_SCREENSHOT_DIR to write the pictures";
    hl::ScopedServices scoped(services_);
    CRenewhandDlg frame(Settings(1, "1.0.3.0"));
    frame.show();
    // Short waits let pending paint events run before the frame is grabbed.
    QTest::qWait(50);
    EXPECT_TRUE(frame.grab().save(QString::fromUtf8(folder) + "/renewhand-welcome.png"));

    // Sets the entries directly and jumps to step 3, so the update page is shown without any
    // server.
    frame.entries = {UpdateEntry{"HearthlingSetup-1.0.4.0.run", 10240, "新的玩具和更快的启动。", "1.0.4.0", ""}};
    frame.Steps().ShowStep(3);
    QTest::qWait(50);
    EXPECT_TRUE(frame.grab().save(QString::fromUtf8(folder) + "/renewhand-update.png"));
}

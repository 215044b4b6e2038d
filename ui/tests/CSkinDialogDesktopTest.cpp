#include "app/settings/CSystemSetting.h"
#include "app/system/CSystem.h"
#include "bus/CMessageSystem.h"
#include "testsupport/DesktopSession.h"
#include "testsupport/TempFolder.h"
#include "ui/CAboutDlg.h"
#include "ui/CExitDlg.h"
#include "ui/CLoginDlg.h"
#include "ui/CLoginNotify.h"
#include "ui/CMessageDlg.h"
#include "ui/CSetupDlg.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <functional>
#include <memory>

namespace
{
/// A worker that never runs: the dialogs here are only looked at.
class IdleWorker : public ILoginWorker
{
public:
    bool Start(const LoginRequest&) override { return false; }
    bool IsRunning() const override { return false; }
    std::optional<LoginOutcome> TakeOutcome() override { return std::nullopt; }
};
} // namespace

/// Every skinned dialog on a real X desktop with a window manager and a compositor: the screenshot shows
/// the desktop through the cut corners. With HL_SCREENSHOT_DIR set, each dialog's picture is written there
/// as dialogs-<name>.png.
class CSkinDialogDesktopTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("HL_UI_TEST_DISPLAY", "1", 1);
        if (std::getenv("DISPLAY"))
            uitest::EnsureApplication();
    }

    void SetUp() override
    {
        if (!desktop.Ready())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        settings = std::make_unique<CSystemSetting>(folder.Path());
        system = std::make_unique<CSystem>(folder.Path() + "/Binaries", "http://127.0.0.1:1");
    }

    /// Shows the dialog at (kX, kY), checks that its shape cuts the window and keeps its picture.
    void Check(QWidget& dialog, const char* name)
    {
        dialog.move(kX, kY);
        dialog.show();
        // A loaded machine with several displays and compositors may take a while to map the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
        const QRect frame = dialog.geometry();
        // The compositor draws the window some time after it is mapped: its body shows on the screen then.
        QImage shot;
        EXPECT_TRUE(QTest::qWaitFor(
            [&]
            {
                shot = desktop.Screenshot();
                return !shot.isNull() && shot.pixel(frame.center()) != shot.pixel(5, 5) &&
                       shot.pixel(frame.center().x(), frame.top() + 3) != shot.pixel(5, 5);
            },
            30000))
            << name << ": not drawn on the screen";
        ASSERT_FALSE(shot.isNull());
        // The desktop as the compositor paints it, far from every window.
        const QRgb desktopColour = shot.pixel(5, 5);
        EXPECT_EQ(shot.pixel(frame.topLeft()), desktopColour) << name << ": the corner is cut away";
        EXPECT_EQ(shot.pixel(frame.bottomRight()), desktopColour) << name;
        EXPECT_NE(shot.pixel(frame.center()), desktopColour) << name << ": the body is drawn";
        EXPECT_NE(shot.pixel(frame.center().x(), frame.top() + 3), desktopColour) << name << ": the edge is drawn";
        if (const char* folder = std::getenv("HL_SCREENSHOT_DIR"))
            shot.copy(frame.adjusted(-12, -12, 12, 12)).save(QString("%1/dialogs-%2.png").arg(folder, name));
        dialog.hide();
    }

    static constexpr int kX = 200, kY = 150;
    hltest::DesktopSession desktop;
    hltest::TempFolder folder;
    std::unique_ptr<CSystemSetting> settings;
    std::unique_ptr<CSystem> system;
    CMessageSystem bus;
};

TEST_F(CSkinDialogDesktopTest, EveryDialogIsCutToItsShape)
{
    CMessageDlg message;
    message.Prepare("提示", "连接服务器超时，请重试。", CMessageDlg::kOkCancel);
    Check(message, "message");

    CExitDlg exit(*settings);
    Check(exit, "exit");

    const int version[4] = {1, 0, 3, 0};
    CAboutDlg about(version, "http://127.0.0.1:8090");
    Check(about, "about");

    CLoginNotify notice(bus, "http://127.0.0.1:8090");
    Check(notice, "login-notice");

    IdleWorker worker;
    LoginDlgContext loginContext;
    loginContext.settings = settings.get();
    loginContext.system = system.get();
    loginContext.bus = &bus;
    loginContext.worker = &worker;
    loginContext.connectionState = [] { return 0; };
    loginContext.loggedIn = [] { return false; };
    settings->currentAccount.name = "husky";
    CLoginDlg login(loginContext);
    Check(login, "login");

    SetupDlgContext setupContext;
    setupContext.settings = settings.get();
    setupContext.bus = &bus;
    setupContext.loggedIn = [] { return true; };
    setupContext.screenWidth = [] { return 1920; };
    setupContext.workDirectory = folder.Path();
    setupContext.version = "1.0.3.0";
    CSetupDlg setup(setupContext);
    Check(setup, "settings");
}

/*
 * Unit tests of CSystemTray on the offscreen platform, where no tray host exists. The fixture
 * turns every Host callback into a line in `log`, so each test compares the order of calls as
 * strings. The tests cover a table of icon notifications, holding back the tooltip during the
 * status card, the right-click menu, changes kept without a host, calls from other threads,
 * animation, and the fallback rectangle.
 */
#include "ui/tray/CSystemTray.h"

#include "app/menu/MenuCommandIds.h"
#include "testsupport/Wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
QApplication& App()
{
    static int argc = 1;
    static char name[] = "ui_tray_tests";
    static char* argv[] = {name, nullptr};
    // An already set platform is kept, so the same tests can run against a real display.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the toolkit's teardown at exit would outlive the objects it still refers to.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void Pump(int ms)
{
    // The predicate never becomes true, so this just runs the event loop for `ms` milliseconds.
    hltest::WaitRunningEvents([] { return false; }, ms);
}

class CSystemTrayTest : public ::testing::Test
{
protected:
    // `notify` is left empty, so notifications go straight to OnTrayNotification. `nowSeconds`
    // reads `now`, which starts at 1000.
    CSystemTrayTest()
    {
        App();
        CSystemTray::Host host;
        host.isLoggedIn = [this] { return loggedIn; };
        host.raiseLogin = [this] { log.push_back("raise login"); };
        host.postCommand = [this](unsigned id) { log.push_back("command " + std::to_string(id)); };
        host.showStatus = [this](bool show) { log.push_back(show ? "status shown" : "status hidden"); };
        host.nowSeconds = [this] { return now; };
        // `tray` is declared last, so it is destroyed before `menus` and `log`, which its
        // reference and callbacks use.
        tray = std::make_unique<CSystemTray>(host, menus);
    }

    bool loggedIn = false;
    std::int64_t now = 1000;
    std::vector<std::string> log;
    CPetMenus menus;
    std::unique_ptr<CSystemTray> tray;
};

struct NotifyCase
{
    WPARAM iconId;
    LPARAM message;
    bool loggedIn;
    LRESULT result;
    std::vector<std::string> expected;
};

class CSystemTrayNotificationsTest : public CSystemTrayTest, public ::testing::WithParamInterface<NotifyCase>
{
};

TEST_P(CSystemTrayNotificationsTest, DoWhatTheClickAsks)
{
    const NotifyCase& c = GetParam();
    loggedIn = c.loggedIn;
    EXPECT_EQ(tray->OnTrayNotification(c.iconId, c.message), c.result);
    EXPECT_EQ(log, c.expected);
}

// 2008 is not the icon's id, so that case gives 0 and no calls. A double-click while logged out
// raises login before the command. A hover while logged out shows nothing. The last case expects
// bits above WM_LBUTTONUP's value to be ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, CSystemTrayNotificationsTest,
    ::testing::Values(NotifyCase{2008, WM_LBUTTONDBLCLK, false, 0, {}},
                      NotifyCase{2009, WM_LBUTTONDBLCLK, false, 1, {"raise login", "command 20001", "status hidden"}},
                      NotifyCase{2009, WM_LBUTTONDBLCLK, true, 1, {"command 20001", "status hidden"}},
                      NotifyCase{2009, WM_LBUTTONUP, true, 1, {"status hidden"}},
                      NotifyCase{2009, WM_MOUSEHOVER, true, 1, {"status shown"}},
                      NotifyCase{2009, WM_MOUSEHOVER, false, 1, {}},
                      NotifyCase{2009, WM_MOUSELEAVE, false, 1, {"status hidden"}},
                      NotifyCase{2009, 0x0205 /* right button up */, true, 1, {}},
                      NotifyCase{2009, 0x10000 | WM_LBUTTONUP, true, 1, {"status hidden"}}));

// The status card stands at the cursor over the icon: the icon's tooltip would cover its last rows, so it is held
// back while the card is up, and comes back (with what was set meanwhile) when the card goes.
TEST_F(CSystemTrayTest, TheTooltipWaitsWhileTheStatusCardIsUp)
{
    loggedIn = true;
    tray->Create("我是Snow", 2091, false);
    EXPECT_EQ(tray->ShownTooltip(), "我是Snow");
    tray->OnTrayNotification(CSystemTray::kIconId, WM_MOUSEHOVER);
    // While logged in, the hover brings up the status card, and the tooltip is held back.
    EXPECT_EQ(tray->ShownTooltip(), "");
    tray->SetTooltipText("我是Snow:正在打工");
    EXPECT_EQ(tray->ShownTooltip(), "");
    tray->OnTrayNotification(CSystemTray::kIconId, WM_MOUSELEAVE);
    EXPECT_EQ(tray->ShownTooltip(), "我是Snow:正在打工");
    // Logged out, the card does not come and the tooltip stays.
    loggedIn = false;
    tray->OnTrayNotification(CSystemTray::kIconId, WM_MOUSEHOVER);
    EXPECT_EQ(tray->ShownTooltip(), "我是Snow:正在打工");
}

// On a busy machine the tooltip can come before the card: the card puts it away.
TEST_F(CSystemTrayTest, ATooltipAlreadyUpGoesWhenTheStatusCardComes)
{
    loggedIn = true;
    tray->Create("我是Snow", 2091, false);
    QToolTip::showText(QPoint(10, 10), QString::fromStdString(tray->ShownTooltip()));
    ASSERT_TRUE(QToolTip::isVisible());
    // This proves the tooltip stays on its own, so its going after the hover is the card's doing.
    Pump(600); // without the card it stays
    ASSERT_TRUE(QToolTip::isVisible()) << "the tooltip went by itself";
    tray->OnTrayNotification(CSystemTray::kIconId, WM_MOUSEHOVER);
    EXPECT_TRUE(hltest::WaitRunningEvents([] { return !QToolTip::isVisible(); }, 5000)) << "the tooltip stayed";
}

TEST_F(CSystemTrayTest, RightClickOpensTheTrayMenuAndItsCommandReachesThePetWindow)
{
    loggedIn = true;
    std::string shown;
    // The menu runs its own event loop inside OnTrayNotification, so the check is queued on a
    // timer before the call and fires inside that loop. The ASSERT only leaves the lambda.
    QTimer::singleShot(100,
                       [&]
                       {
                           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           ASSERT_NE(menu, nullptr);
                           shown = menu->actions().front()->text().toStdString() + " " +
                                   menu->actions().back()->text().toStdString();
                           menu->setActiveAction(menu->actions().back());
                           QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                           QApplication::sendEvent(menu, &enter);
                       });
    EXPECT_EQ(tray->OnTrayNotification(CSystemTray::kIconId, WM_RBUTTONDOWN), 1);
    EXPECT_EQ(shown, "主菜单 退出");
    // The status card is hidden before the menu opens, so its line comes ahead of the command.
    EXPECT_EQ(log, (std::vector<std::string>{"status hidden", "command 40047"}));
}

TEST_F(CSystemTrayTest, WithoutTrayHostChangesAreKept)
{
    // The offscreen platform has no tray host, so Create gives 0 and the icon is pending.
    EXPECT_EQ(tray->Create("翻滚仔", 2092, false), 0);
    EXPECT_TRUE(tray->Model().Pending());
    // The setters answer 1 although the icon is not shown; the model keeps the values.
    EXPECT_EQ(tray->SetIconFromResource(2091), 1);
    EXPECT_EQ(tray->SetTooltipText("在线"), 1);
    EXPECT_EQ(tray->Model().Icon(), 2091);
    EXPECT_EQ(tray->Model().Tooltip(), "在线");
    EXPECT_EQ(tray->ShowBalloon("text", "title", 0, 10), 0);
    // No icon on screen: the cursor is not watched, and no place of it counts as the icon.
    EXPECT_FALSE(tray->WatchingHover());
    loggedIn = true;
    // Two opposite screen corners produce nothing while the icon is not on screen.
    tray->CheckHover(QPoint(0, 0));
    tray->CheckHover(QPoint(1919, 1079));
    EXPECT_TRUE(log.empty());
}

TEST_F(CSystemTrayTest, CallsFromOtherThreadsRunOnTheRenderThread)
{
    tray->Create("翻滚仔", 2092, false);
    std::thread other(
        [this]
        {
            // These return 1 at once because the calls are only queued.
            EXPECT_EQ(tray->SetIconList({2091, 2095}), 1);
            EXPECT_EQ(tray->SetIconFromResource(2096), 1);
            EXPECT_EQ(tray->SetTooltipText("离线"), 1);
        });
    other.join();
    // Nothing changed on the other thread; the render thread applies the calls in order.
    EXPECT_EQ(tray->Model().Icon(), 2092);
    EXPECT_TRUE(tray->Model().IconList().empty());
    // The queued calls run during this pump, in the order they were made.
    Pump(20);
    EXPECT_EQ(tray->Model().Icon(), 2096);
    EXPECT_EQ(tray->Model().Tooltip(), "离线");
    EXPECT_EQ(tray->Model().IconList(), (std::vector<int>{2091, 2095}));
}

TEST_F(CSystemTrayTest, AnimationTicksOnTheTimerAndStopRestores)
{
    tray->Create("翻滚仔", 2092, false);
    // The interval is 10 ms and -1 seconds runs until stopped. Without frames the answer is 0.
    EXPECT_EQ(tray->Animate(10, -1), 0); // no frames
    tray->SetIconList({2091, 2095});
    EXPECT_EQ(tray->Animate(10, -1), 1);
    // 60 ms give several ticks, so a frame, either 2091 or 2095, replaces 2092.
    Pump(60);
    EXPECT_TRUE(tray->Model().Animating());
    EXPECT_NE(tray->Model().Icon(), 2092);
    EXPECT_EQ(tray->StopAnimation(), 1);
    EXPECT_EQ(tray->Model().Icon(), 2092);
    // Nothing runs any more, so the second stop gives 0.
    EXPECT_EQ(tray->StopAnimation(), 0);
}

TEST(CSystemTrayNotifyRectTest, FallbackIsTheWorkAreasBottomRightCorner)
{
    // The corner is 1920 - 150 = 1770 by 1050 - 30 = 1020, with size 150 by 30.
    EXPECT_EQ(CSystemTray::FallbackNotifyRect(QRect(0, 0, 1920, 1050)), QRect(1770, 1020, 150, 30));
}
} // namespace

#include "ui/tray/CSystemTray.h"

#include "app/menu/MenuCommandIds.h"
#include "testsupport/Wait.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A real tray host (trayer, an XEmbed system tray) under the test's X display: the icon docks in it, its
// menu opens on a right click made through the X server, and the chosen command reaches the client.
namespace
{

bool RunTool(const QString& program, const QStringList& args)
{
    return QProcess::execute(program, args) == 0;
}

void Screenshot(const char* name)
{
    if (qEnvironmentVariableIsEmpty("HL_TRAY_SCREENSHOTS"))
        return;
    RunTool("import", {"-window", "root", QString::fromLocal8Bit(qgetenv("HL_TRAY_SCREENSHOTS")) + "/" + name});
}

class CSystemTrayHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPathsFind("trayer").isEmpty() ||
            QStandardPathsFind("xdotool").isEmpty())
            GTEST_SKIP() << "needs an X display, trayer and xdotool";
        static int argc = 1;
        static char name[] = "ui_tray_host_tests";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "xcb");
        static QApplication* app = new QApplication(argc, argv); // never destroyed, as the toolkit needs
        (void)app;
        // Another test of the run may already hold the display's tray; then the icon docks there.
        ownHost_ = !QSystemTrayIcon::isSystemTrayAvailable();
        if (ownHost_)
        {
            host_.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32",
                                   "--transparent", "false", "--tint", "0x404040", "--SetDockType", "true"});
            ASSERT_TRUE(host_.waitForStarted(5000));
        }
        ASSERT_TRUE(hltest::WaitRunningEvents([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
    }
    void TearDown() override
    {
        if (host_.state() != QProcess::NotRunning)
        {
            host_.terminate();
            if (!host_.waitForFinished(3000))
                host_.kill();
            host_.waitForFinished(2000);
        }
    }
    static QString QStandardPathsFind(const char* program);

    QProcess host_;
    bool ownHost_ = false;
};

QString CSystemTrayHostTest::QStandardPathsFind(const char* program)
{
    for (const QString& dir : QString::fromLocal8Bit(qgetenv("PATH")).split(':'))
        if (QFileInfo::exists(dir + "/" + program))
            return dir + "/" + program;
    return QString();
}

TEST_F(CSystemTrayHostTest, IconDocksItsMenuOpensAndTheCommandReachesTheClient)
{
    CPetMenus menus;
    std::vector<unsigned> commands;
    CSystemTray::Host h;
    h.isLoggedIn = [] { return false; };
    h.postCommand = [&](unsigned id) { commands.push_back(id); };
    CSystemTray tray(h, menus);
    EXPECT_EQ(tray.Create("翻滚仔", 2092, false), 1);
    EXPECT_FALSE(tray.Model().Hidden());
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return tray.Icon().geometry().width() > 0; }, 10000));
    tray.SetTooltipText("离线");
    hltest::WaitRunningEvents([] { return false; }, 300);
    Screenshot("tray-icon.png");

    // A real right click on the docked icon; the menu opens at the cursor. The test picks "免费注册".
    std::string firstItem;
    QRect menuAt;
    QTimer::singleShot(800,
                       [&]
                       {
                           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           if (!menu)
                               return;
                           firstItem = menu->actions().front()->text().toStdString();
                           menuAt = menu->geometry();
                           Screenshot("tray-menu.png");
                           menu->setActiveAction(menu->actions().at(4));
                           RunTool("xdotool", {"key", "Return"});
                       });
    // The icon's window sits inside the tray host's; the click goes to it through the X server.
    QWidget* iconWindow = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QString(w->metaObject()->className()) == "QSystemTrayIconSys")
            iconWindow = w;
    ASSERT_NE(iconWindow, nullptr);
    RunTool("xdotool", {"mousemove", "--window", QString::number(iconWindow->winId()), "11", "11", "click", "3"});
    const QPoint c = QCursor::pos();
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !commands.empty(); }, 10000));
    EXPECT_EQ(firstItem, "登录");
    EXPECT_EQ(commands, (std::vector<unsigned>{MenuCmd::Register}));
    // Opened at the cursor: a corner of the menu is at the click point (it opens upwards at the screen's foot).
    EXPECT_TRUE(menuAt.adjusted(-3, -3, 3, 3).contains(c))
        << menuAt.x() << "," << menuAt.y() << " " << c.x() << "," << c.y();
}

TEST_F(CSystemTrayHostTest, CursorRestingOnTheIconSendsOneHoverNoticeAndLeavingItTheLeaveNotice)
{
    CPetMenus menus;
    std::vector<LPARAM> notices;
    CSystemTray::Host h;
    h.isLoggedIn = [] { return true; };
    h.notify = [&](WPARAM id, LPARAM message)
    {
        EXPECT_EQ(id, CSystemTray::kIconId);
        notices.push_back(message);
    };
    CSystemTray tray(h, menus);
    ASSERT_EQ(tray.Create("翻滚仔", 2092, false), 1);
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !tray.IconRect().isEmpty(); }, 10000));
    EXPECT_TRUE(tray.WatchingHover()) << "the cursor is watched while the icon is shown";
    QRect icon = tray.IconRect();

    // The real pointer comes to rest on the icon: one hover notice, however long it rests. On a busy machine the
    // tray host may still be laying its icons out: the pointer goes to where the icon is now.
    const bool hovered = hltest::WaitRunningEvents(
        [&]
        {
            icon = tray.IconRect();
            RunTool("xdotool", {"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y())});
            return hltest::WaitRunningEvents([&] { return !notices.empty(); }, 1000);
        },
        15000);
    ASSERT_TRUE(hovered) << "no hover notice";
    hltest::WaitRunningEvents([] { return false; }, 3 * CSystemTray::kHoverPollMs);
    EXPECT_EQ(notices, (std::vector<LPARAM>{WM_MOUSEHOVER}));

    RunTool("xdotool", {"mousemove", QString::number(icon.x() - 200), QString::number(icon.y() - 200)});
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return notices.size() == 2; }, 15000)) << "no leave notice";
    EXPECT_EQ(notices.back(), WM_MOUSELEAVE);
}

TEST_F(CSystemTrayHostTest, IconComesBackWhenTheTrayHostRestarts)
{
    CPetMenus menus;
    if (!ownHost_)
        GTEST_SKIP() << "the tray host belongs to another test";
    CSystemTray tray(CSystemTray::Host{}, menus);
    ASSERT_EQ(tray.Create("翻滚仔", 2091, false), 1);
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return tray.Icon().geometry().width() > 0; }, 10000));
    host_.terminate();
    host_.waitForFinished(3000);
    ASSERT_TRUE(hltest::WaitRunningEvents([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
    tray.CheckTrayHost();
    EXPECT_TRUE(tray.Model().Pending());
    tray.SetIconFromResource(2095); // kept while no host runs

    host_.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32"});
    ASSERT_TRUE(host_.waitForStarted(5000));
    ASSERT_TRUE(hltest::WaitRunningEvents(
        [&]
        {
            tray.CheckTrayHost();
            return !tray.Model().Pending() && tray.Icon().geometry().width() > 0;
        },
        15000));
    EXPECT_EQ(tray.Model().Icon(), 2095);
}
} // namespace

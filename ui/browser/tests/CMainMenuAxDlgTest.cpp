#include "ui/browser/CMainMenuAxDlg.h"

#include "testsupport/Wait.h"
#include "ui/browser/BrowserModule.h"
#include "ui/browser/tests/BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

using namespace browsertest;

namespace
{
bool Contains(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(CMainMenuAxDlgTest, OpensTheMenuPageAndPassesOnlyTrustedPagesCommands)
{
    App();
    JumpServer server;
    ASSERT_GT(server.Port(), 0);
    Recorder recorder;
    CMainMenuAxDlg dialog(recorder.Config(server.Origin()));
    // The web engine comes with the first page, not with the window.
    EXPECT_FALSE(BrowserModule::Loaded());
    EXPECT_EQ(dialog.Pane(), nullptr);
    EXPECT_EQ(dialog.size(), QSize(407, 289));

    dialog.Navigate(server.Origin() + QStringLiteral("/1000/"), true);
    ASSERT_TRUE(BrowserModule::Loaded());
    ASSERT_NE(ViewOf(dialog.Pane()), nullptr);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ViewOf(dialog.Pane())->contextMenuPolicy(), Qt::NoContextMenu);
    ASSERT_TRUE(hltest::WaitRunningEvents(
        [&] { return ViewOf(dialog.Pane())->title() == QStringLiteral("翻滚仔的家"); }, 30000));
    QTest::qWait(500); // let it paint
    SaveShot(dialog, "browser-main-menu.png");

    Click(dialog.Pane(), "eat");
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !recorder.commands.empty(); }, 10000));
    EXPECT_TRUE(Contains(recorder.commands, "id=5&luaFun=event_aEat1")) << recorder.commands.front();
    // The page stays where it was: the command is not a navigation.
    EXPECT_EQ(ViewOf(dialog.Pane())->title(), QStringLiteral("翻滚仔的家"));

    // The same page from another origin ("localhost" is not the jump-link server's host): dropped and logged.
    dialog.Navigate(server.Origin("localhost") + QStringLiteral("/1500/"), false);
    ASSERT_TRUE(
        hltest::WaitRunningEvents([&] { return ViewOf(dialog.Pane())->title() == QStringLiteral("健康"); }, 30000))
        << ViewOf(dialog.Pane())->title().toStdString() << " " << ViewOf(dialog.Pane())->url().toString().toStdString();
    const std::size_t before = recorder.commands.size();
    ViewOf(dialog.Pane())
        ->page()
        ->runJavaScript(QStringLiteral("document.querySelector('a[href^=\"tumblekin:\"]').click()"));
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return Contains(recorder.logs, "dropped a command"); }, 10000));
    EXPECT_EQ(recorder.commands.size(), before);

    // A page that cannot be had brings our own error page, from which commands are accepted.
    dialog.Navigate(QStringLiteral("http://127.0.0.1:1/1000/"), false);
    ASSERT_TRUE(hltest::WaitRunningEvents(
        [&] { return ViewOf(dialog.Pane())->title() == QStringLiteral("无法打开页面"); }, 30000));
    ViewOf(dialog.Pane())
        ->page()
        ->runJavaScript(QStringLiteral("document.querySelector('a[href^=\"tumblekin:\"]').click()"));
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return recorder.commands.size() > before; }, 10000));
    EXPECT_TRUE(Contains(recorder.commands, "id=1"));

    // The close button puts it away.
    dialog.Control(CMainMenuAxDlg::kClose)->setFocus();
    QMetaObject::invokeMethod(dialog.Control(CMainMenuAxDlg::kClose), "click");
    EXPECT_FALSE(dialog.isVisible());
}

// A command link is a navigation the page turns down: it ends stopped, which is no failure. Neither the page
// showing the link nor the next page asked for right after the click may give way to the error page.
TEST(CMainMenuAxDlgTest, ACommandClickBringsNoErrorPageOverThisPageOrTheNext)
{
    App();
    JumpServer server;
    ASSERT_GT(server.Port(), 0);
    Recorder recorder;
    CMainMenuAxDlg dialog(recorder.Config(server.Origin()));
    const auto title = [&] { return ViewOf(dialog.Pane())->title(); };

    dialog.Navigate(server.Origin() + QStringLiteral("/1000/"), true);
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return title() == QStringLiteral("翻滚仔的家"); }, 30000));
    Click(dialog.Pane(), "eat");
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !recorder.commands.empty(); }, 10000));
    QTest::qWait(1000); // time for a late error page to arrive
    EXPECT_EQ(title(), QStringLiteral("翻滚仔的家"));

    // The next page asked for while the click's navigation may still be ending.
    ViewOf(dialog.Pane())
        ->page()
        ->runJavaScript(QStringLiteral("document.querySelector('a[href^=\"tumblekin:\"]').click()"));
    dialog.Navigate(server.Origin() + QStringLiteral("/1500/"), false);
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return title() == QStringLiteral("健康"); }, 30000))
        << title().toStdString();
    QTest::qWait(1000);
    EXPECT_EQ(title(), QStringLiteral("健康"));
}

// The guide's questions before the menu goes: the close button during a task's page, Enter or Escape during any
// task. No page is opened, so these run without the web engine.
struct CloseCase
{
    const char* name;
    bool running;
    bool pageOpen;
    bool answer;
    bool byKey;
    const char* asked;
    bool stays;
    bool stopped;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class CMainMenuAxDlgGuideCheckTest : public testing::TestWithParam<CloseCase>
{
};

TEST_P(CMainMenuAxDlgGuideCheckTest, AsksBeforeLeavingTheTask)
{
    const CloseCase& c = GetParam();
    App();
    Recorder recorder;
    CMainMenuAxDlg dialog(recorder.Config(QStringLiteral("http://127.0.0.1:9")));
    std::vector<std::string> asked;
    bool stopped = false;
    CMainMenuAxDlg::GuideCheck check;
    check.running = [&] { return c.running; };
    check.pageOpen = [&] { return c.pageOpen; };
    check.confirm = [&](const std::string& text)
    {
        asked.push_back(text);
        return c.answer;
    };
    check.stop = [&] { stopped = true; };
    dialog.SetGuideCheck(std::move(check));
    dialog.show();
    if (c.byKey)
    {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
    }
    else
        QTest::mouseClick(dialog.Control(CMainMenuAxDlg::kClose), Qt::LeftButton);

    EXPECT_EQ(asked, c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
    EXPECT_EQ(dialog.isVisible(), c.stays);
    EXPECT_EQ(stopped, c.stopped);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CMainMenuAxDlgGuideCheckTest,
    testing::Values(CloseCase{"close without a guide", false, false, true, false, nullptr, false, false},
                    CloseCase{"close while a task runs without a page", true, false, true, false, nullptr, false,
                              false},
                    CloseCase{"close during the page, declined", true, true, false, false,
                              CMainMenuAxDlg::kLeaveTaskText, true, false},
                    CloseCase{"close during the page, confirmed", true, true, true, false,
                              CMainMenuAxDlg::kLeaveTaskText, false, true},
                    CloseCase{"escape without a guide", false, false, true, true, nullptr, false, false},
                    CloseCase{"escape during a task, confirmed", true, false, true, true,
                              CMainMenuAxDlg::kKeepLearningText, true, false},
                    CloseCase{"escape during a task, declined", true, true, false, true,
                              CMainMenuAxDlg::kKeepLearningText, true, false}));
} // namespace

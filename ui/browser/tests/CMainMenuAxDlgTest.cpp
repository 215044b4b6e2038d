#include "ui/browser/CMainMenuAxDlg.h"

#include "ui/browser/BrowserModule.h"
#include "ui/browser/tests/BrowserTestSupport.h"

#include <gtest/gtest.h>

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

TEST(CMainMenuAxDlg, OpensTheMenuPageAndPassesOnlyTrustedPagesCommands)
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
    ASSERT_TRUE(WaitFor([&] { return ViewOf(dialog.Pane())->title() == QStringLiteral("翻滚仔的家"); }));
    WaitFor([] { return false; }, 500); // let it paint
    SaveShot(dialog, "browser-main-menu.png");

    Click(dialog.Pane(), "eat");
    ASSERT_TRUE(WaitFor([&] { return !recorder.commands.empty(); }, 10000));
    EXPECT_TRUE(Contains(recorder.commands, "id=5&luaFun=event_aEat1")) << recorder.commands.front();
    // The page stays where it was: the command is not a navigation.
    EXPECT_EQ(ViewOf(dialog.Pane())->title(), QStringLiteral("翻滚仔的家"));

    // The same page from another origin ("localhost" is not the jump-link server's host): dropped and logged.
    dialog.Navigate(server.Origin("localhost") + QStringLiteral("/1500/"), false);
    ASSERT_TRUE(WaitFor([&] { return ViewOf(dialog.Pane())->title() == QStringLiteral("健康"); }));
    const std::size_t before = recorder.commands.size();
    ViewOf(dialog.Pane())
        ->page()
        ->runJavaScript(QStringLiteral("document.querySelector('a[href^=\"tumblekin:\"]').click()"));
    ASSERT_TRUE(WaitFor([&] { return Contains(recorder.logs, "dropped a command"); }, 10000));
    EXPECT_EQ(recorder.commands.size(), before);

    // A page that cannot be had brings our own error page, from which commands are accepted.
    dialog.Navigate(QStringLiteral("http://127.0.0.1:1/1000/"), false);
    ASSERT_TRUE(WaitFor([&] { return ViewOf(dialog.Pane())->title() == QStringLiteral("无法打开页面"); }));
    ViewOf(dialog.Pane())
        ->page()
        ->runJavaScript(QStringLiteral("document.querySelector('a[href^=\"tumblekin:\"]').click()"));
    ASSERT_TRUE(WaitFor([&] { return recorder.commands.size() > before; }, 10000));
    EXPECT_TRUE(Contains(recorder.commands, "id=1"));

    // The close button puts it away.
    dialog.Control(CMainMenuAxDlg::kClose)->setFocus();
    QMetaObject::invokeMethod(dialog.Control(CMainMenuAxDlg::kClose), "click");
    EXPECT_FALSE(dialog.isVisible());
}
} // namespace

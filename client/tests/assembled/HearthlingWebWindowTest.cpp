// Web windows and the pet in one client: the main menu opened by URL action 2, the guide's message from a
// server task and a server tip each show their page, while the pet window goes on showing the pet (its own
// pixels, read from the window itself, hold no page) and the pet still moves once the page is put away. The
// jump-link stand-in serves the menu page; its log shows the exact address the client asked for.
#include "HearthlingWebSupport.h"

namespace
{
using HearthlingWebWindowTest = WebWindowFixture;

TEST_F(HearthlingWebWindowTest, MainMenuByUrlActionShowsItsPageAndLeavesThePetItsWindow)
{
    ASSERT_FALSE(jump_.Origin().empty()) << jump_.Log();
    AssembledClient client(Options());
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    PetLook before;
    const Window pet = PetWindow(client, before);
    ASSERT_NE(pet, 0u);
    const long rssBefore = RssKiB(client.Pid());

    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=2&url=" + jump_.Origin() + "/1000/"));
    // Offline: no account yet, but the query starts with '?' and the page is found.
    const std::string answer = jump_.WaitForLine("answer ", " /1000/", kPageWaitMs);
    EXPECT_EQ(answer.rfind("answer 200 /1000/?id=0&password=&ver=", 0), 0u) << jump_.Log();
    const std::optional<Window> menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    PageLook page;
    EXPECT_TRUE(ShowsPage(*menu, QRect(7, 31, 396, 252), kMenuPage, page))
        << page.pageColoured << " page pixels, " << page.colours << " colours\n"
        << client.Log();
    ExpectPetFrames(pet, before, "main menu open");
    const auto [helpersOpen, helperCount] = DescendantsRssKiB(client.Pid());
    const long rssOpen = RssKiB(client.Pid());

    // The page's "关闭" link sends its command to the client, which puts the menu away. The page may still be
    // settling on a busy machine: the click is repeated until the menu goes.
    const QPoint close = windows_.RootPosition(*menu) + QPoint(80, 263);
    EXPECT_TRUE(hltest::WaitFor(
        [&]
        {
            windows_.Click(close);
            return hltest::WaitFor([&] { return !windows_.Viewable(*menu); }, 3000);
        },
        40000))
        << "the page's command did not reach the client\n"
        << client.Log();
    EXPECT_TRUE(PetMoves(pet, before)) << "the pet stands still after the menu closed";
    // The closed menu's page goes, and with it its renderer process.
    EXPECT_TRUE(hltest::WaitFor([&] { return DescendantsRssKiB(client.Pid()).second < helperCount; }, 20000))
        << helperCount << " web helper processes still run";
    const auto [helpersAfter, helpersLeft] = DescendantsRssKiB(client.Pid());
    std::cout << "client RSS before any page " << rssBefore / 1024 << " MiB; main menu open " << rssOpen / 1024
              << " MiB + " << helpersOpen / 1024 << " MiB in " << helperCount << " helper processes; menu closed "
              << RssKiB(client.Pid()) / 1024 << " MiB + " << helpersAfter / 1024 << " MiB in " << helpersLeft
              << std::endl;

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

TEST_F(HearthlingWebWindowTest, GuideMessageAndTipShowTheirPagesAndLeaveThePetItsWindow)
{
    ASSERT_FALSE(jump_.Origin().empty()) << jump_.Log();
    AssembledPetServer server;
    AssembledClient client(Options(&server));
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    PetLook before;
    const Window pet = PetWindow(client, before);
    ASSERT_NE(pet, 0u);

    // The guide's message, then its page: a path on the jump-link server, asked for with the account.
    server.Server().PushMessages({ServerMessage(PetMessage::kGuideTask, "网页",
                                                "task = { \"ShowMessage('<p>你好！我是翻滚仔。</p>')\", "
                                                "\"ShowURL('/95000/')\", 'WaitMessageDlg()' }")});
    const std::optional<Window> message = windowTree_.WaitFor(windowTree_.OwnSized(QSize(211, 154)), kPageWaitMs,
                                                              hltest::XWindowTree::Order::TopmostFirst);
    ASSERT_TRUE(message.has_value()) << client.Log();
    PageLook page;
    EXPECT_TRUE(ShowsPage(*message, QRect(28, 53, 111, 40), kMessagePage, page))
        << page.pageColoured << " page pixels, " << page.colours << " colours\n"
        << client.Log();
    const std::string answer = jump_.WaitForLine("answer ", " /95000/", kPageWaitMs);
    EXPECT_EQ(answer.rfind("answer 200 /95000/?id=", 0), 0u) << jump_.Log();
    EXPECT_NE(answer.find("&password=" + server.Digest() + "&ver="), std::string::npos) << answer;
    const std::optional<Window> menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    EXPECT_TRUE(ShowsPage(*menu, QRect(7, 31, 396, 252), kMenuPage, page))
        << page.pageColoured << " page pixels, " << page.colours << " colours\n"
        << client.Log();
    ExpectPetFrames(pet, before, "guide message and page shown");

    server.Server().PushMessages({ServerMessage(0, "翻滚仔的信", kTipBody)});
    const std::optional<Window> tip = windowTree_.WaitFor(windowTree_.OwnSized(QSize(241, 161)), kPageWaitMs,
                                                          hltest::XWindowTree::Order::TopmostFirst);
    ASSERT_TRUE(tip.has_value()) << client.Log();
    EXPECT_TRUE(ShowsPage(*tip, QRect(2, 29, 235, 128), kMenuPage, page))
        << page.pageColoured << " page pixels, " << page.colours << " colours\n"
        << client.Log();
    ExpectPetFrames(pet, before, "tip shown");
    EXPECT_TRUE(PetMoves(pet, before)) << "the pet stands still beside the pages";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace

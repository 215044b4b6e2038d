// The web engine runs in a program of its own: the client never loads it, the menu's page shows inside the
// menu all the same, and once the last web window closed the host and the engine's processes end and the
// client's memory is back near where it was before the first page. The next page starts a new host.
#include "HearthlingWebSupport.h"

namespace
{
using HearthlingWebHostTest = WebWindowFixture;

bool WebEngineLoaded(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libQt6WebEngineCore") != std::string::npos)
            return true;
    return false;
}

/// Whether the process runs (a zombie, ended but not yet collected, does not).
bool Alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

TEST_F(HearthlingWebHostTest, ClosingTheLastWebWindowEndsTheHostAndGivesTheMemoryBack)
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
    // The start-up is over once the dialogs held back for after the pet's first frame are made.
    ASSERT_TRUE(client.WaitForLog("the modeless dialogs are made", 60000)) << client.Log();
    const long rssBefore = RssKiB(client.Pid());
    const int childrenBefore = DescendantsRssKiB(client.Pid()).second;

    const std::string menuUrl = "tumblekin://doaction/id=2&url=" + jump_.Origin() + "/1000/";
    ASSERT_TRUE(client.PostUrl(menuUrl));
    std::optional<Window> menu = windows_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    PageLook page;
    EXPECT_TRUE(ShowsPage(*menu, QRect(7, 31, 396, 252), kMenuPage, page))
        << page.pageColoured << " page pixels, " << page.colours << " colours\n"
        << client.Log();
    EXPECT_FALSE(WebEngineLoaded(client.Pid())) << "the web engine was loaded into the client";
    const auto [helpersOpen, helperCount] = DescendantsRssKiB(client.Pid());
    EXPECT_GT(helperCount, childrenBefore) << "no web host below the client";
    const long rssOpen = RssKiB(client.Pid());

    // The page's "关闭" link closes the menu, the last web window.
    const QPoint close = windows_.RootPosition(*menu) + QPoint(80, 263);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            windows_.Click(close);
            return WaitFor([&] { return !windows_.Viewable(*menu); }, 3000);
        },
        40000))
        << "the page's command did not reach the client\n"
        << client.Log();
    EXPECT_TRUE(WaitFor([&] { return DescendantsRssKiB(client.Pid()).second == childrenBefore; }, 30000))
        << DescendantsRssKiB(client.Pid()).second - childrenBefore << " web processes still run";
    long rssAfter = 0;
    EXPECT_TRUE(WaitFor([&] { return (rssAfter = RssKiB(client.Pid())) <= rssBefore + 20 * 1024; }, 20000))
        << "client RSS " << rssAfter / 1024 << " MiB after the menu closed, " << rssBefore / 1024 << " MiB before";
    std::cout << "client RSS before any page " << rssBefore / 1024 << " MiB; main menu open " << rssOpen / 1024
              << " MiB + " << helpersOpen / 1024 << " MiB in " << helperCount - childrenBefore
              << " web processes; menu closed " << rssAfter / 1024 << " MiB" << std::endl;
    EXPECT_TRUE(PetMoves(pet, before)) << "the pet stands still after the menu closed";

    // The next page starts a new host and shows.
    ASSERT_TRUE(client.PostUrl(menuUrl));
    menu = windows_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    EXPECT_TRUE(ShowsPage(*menu, QRect(7, 31, 396, 252), kMenuPage, page))
        << page.pageColoured << " page pixels, " << page.colours << " colours\n"
        << client.Log();
    const std::vector<pid_t> webProcesses = Descendants(client.Pid());

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
    // The host ends with the client, and the engine's processes with it.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            for (const pid_t p : webProcesses)
                if (Alive(p))
                    return false;
            return true;
        },
        20000))
        << "web processes outlived the client";
}
} // namespace

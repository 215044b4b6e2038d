// The web engine runs in a program of its own: the client never loads it, the menu's page shows inside the
// menu all the same, and once the last web window closed the host and the engine's processes end and the
// client's memory is back near where it was before the first page. The next page starts a new host. The host
// goes with a client that is killed, it is gone two seconds after the last web window closed, a host that stops
// answering is replaced (and a page asked of it shown by the host that replaces it), a page that takes memory or keeps
// the processor busy is ended at its bound while the engine runs below the client's priority, and Enter and Escape
// pressed on a page reach the page's window.
#include "HearthlingWebSupport.h"

#include <algorithm>
#include <csignal>

namespace
{
using HearthlingWebHostTest = WebWindowFixture;

const QRect kMenuArea(7, 31, 396, 252);
// A point of the menu's page with nothing on it: a click there gives the page the keyboard and does nothing else.
const QPoint kMenuBlank(380, 275);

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

std::vector<pid_t> Living(const std::vector<pid_t>& processes)
{
    std::vector<pid_t> living;
    for (const pid_t p : processes)
        if (Alive(p))
            living.push_back(p);
    return living;
}

/// The client's web host, 0 when none runs.
pid_t WebHost(pid_t client)
{
    for (const pid_t p : Descendants(client))
    {
        std::ifstream comm("/proc/" + std::to_string(p) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "HearthlingWeb" && Alive(p))
            return p;
    }
    return 0;
}

/// What a descriptor of the process points at ("socket:[1234]"), empty when it has none of that number.
std::string DescriptorTarget(pid_t pid, const std::string& fd)
{
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + fd, error);
    return error ? std::string() : target.string();
}

/// The processes among these that hold a descriptor pointing at target.
std::vector<pid_t> Holding(const std::vector<pid_t>& processes, const std::string& target)
{
    std::vector<pid_t> holding;
    for (const pid_t p : processes)
    {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(p) + "/fd", error))
            if (DescriptorTarget(p, fd.path().filename().string()) == target)
            {
                holding.push_back(p);
                break;
            }
    }
    return holding;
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
    std::optional<Window> menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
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
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            windows_.Click(close);
            return hltest::WaitFor([&] { return !windows_.Viewable(*menu); }, 3000);
        },
        40000))
        << "the page's command did not reach the client\n"
        << client.Log();
    EXPECT_TRUE(hltest::WaitFor([&] { return DescendantsRssKiB(client.Pid()).second == childrenBefore; }, 30000))
        << DescendantsRssKiB(client.Pid()).second - childrenBefore << " web processes still run";
    long rssAfter = 0;
    EXPECT_TRUE(hltest::WaitFor([&] { return (rssAfter = RssKiB(client.Pid())) <= rssBefore + 20 * 1024; }, 20000))
        << "client RSS " << rssAfter / 1024 << " MiB after the menu closed, " << rssBefore / 1024 << " MiB before";
    std::cout << "client RSS before any page " << rssBefore / 1024 << " MiB; main menu open " << rssOpen / 1024
              << " MiB + " << helpersOpen / 1024 << " MiB in " << helperCount - childrenBefore
              << " web processes; menu closed " << rssAfter / 1024 << " MiB" << std::endl;
    EXPECT_TRUE(PetMoves(pet, before)) << "the pet stands still after the menu closed";

    // The next page starts a new host and shows.
    ASSERT_TRUE(client.PostUrl(menuUrl));
    menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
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
    EXPECT_TRUE(hltest::WaitFor(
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

// The host and the engine's processes below it are gone two seconds after the last web window closed, as the
// user is told; the host's own start-up and the engine's teardown are not waited for.
TEST_F(HearthlingWebHostTest, TheWebHostIsGoneTwoSecondsAfterTheLastWebWindowClosed)
{
    constexpr auto kPromised = std::chrono::milliseconds(2000);
    // The host is asked to quit as the two seconds are up and leaves at once: the time that takes. A late look
    // needs nothing here: the measure below leaves it out.
    constexpr auto kEnding = std::chrono::milliseconds(300);
    ASSERT_FALSE(jump_.Origin().empty()) << jump_.Log();
    AssembledClient client(Options());
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=2&url=" + jump_.Origin() + "/1000/"));
    const std::optional<Window> menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    PageLook page;
    ASSERT_TRUE(ShowsPage(*menu, kMenuArea, kMenuPage, page)) << client.Log();
    ASSERT_GT(WebHost(client.Pid()), 0) << "no web host below the client";
    const std::vector<pid_t> web = Descendants(client.Pid());

    // The engine's processes get no processor time as the window closes, as on a busy machine, where they run below
    // everything else: the host does not wait for them.
    const pid_t host = WebHost(client.Pid());
    for (const pid_t p : web)
        if (p != host)
            ::kill(p, SIGSTOP);
    // The window's close button closes the menu, the last web window. The close came before the test saw it, and a
    // web process the test saw running was running when that look began: what the test saw running after it saw the
    // close ran at least that long after the close, however late a busy machine lets the test look.
    using Clock = std::chrono::steady_clock;
    windows_.Click(windows_.RootPosition(*menu) + QPoint(350 + 7, 6 + 7));
    Clock::time_point closeSeen;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            const bool closed = !windows_.Viewable(*menu);
            closeSeen = Clock::now();
            return closed;
        },
        10000, 5))
        << "the menu did not close";
    Clock::time_point hostLastSeen = closeSeen;
    std::vector<pid_t> left;
    const bool ended = hltest::WaitFor(
        [&]
        {
            const Clock::time_point look = Clock::now();
            left = Living(web);
            if (std::find(left.begin(), left.end(), host) != left.end())
                hostLastSeen = look;
            return left.empty();
        },
        30000, 5);
    const auto ranOn = std::chrono::duration_cast<std::chrono::milliseconds>(hostLastSeen - closeSeen);
    const auto allGone = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closeSeen);
    ASSERT_TRUE(ended) << left.size() << " of " << web.size() << " web processes still run 30 s after";
    std::cout << "the web host was seen running " << ranOn.count() << " ms after the close was seen; the last of "
              << web.size() << " web processes was gone " << allGone.count() << " ms after it" << std::endl;
    EXPECT_LE(ranOn, kPromised + kEnding)
        << "the web host still ran " << ranOn.count() << " ms after its last window closed";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

TEST_F(HearthlingWebHostTest, AKilledClientLeavesNoProcessOfItsWebHostBehind)
{
    ASSERT_FALSE(jump_.Origin().empty()) << jump_.Log();
    AssembledClient client(Options());
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=2&url=" + jump_.Origin() + "/1000/"));
    const std::optional<Window> menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    PageLook page;
    ASSERT_TRUE(ShowsPage(*menu, kMenuArea, kMenuPage, page)) << client.Log();
    const pid_t host = WebHost(client.Pid());
    ASSERT_GT(host, 0) << "no web host below the client";
    const std::vector<pid_t> tree = Descendants(client.Pid());
    ASSERT_GT(tree.size(), 1u) << "no process of the web engine below the host";

    // The host's channel to the client is its own: no process of the engine holds it open.
    const std::string channel = DescriptorTarget(host, "3");
    ASSERT_EQ(channel.rfind("socket:", 0), 0u) << "descriptor 3 of the host: " << channel;
    std::vector<pid_t> engine;
    for (const pid_t p : tree)
        if (p != host)
            engine.push_back(p);
    EXPECT_EQ(Holding(engine, channel), std::vector<pid_t>{}) << "processes of the engine hold the channel";

    // The client dies without a word: its web host and everything below it end with it.
    client.Signal(SIGKILL);
    EXPECT_TRUE(client.WaitForExit(10000).ended);
    std::vector<pid_t> left;
    EXPECT_TRUE(hltest::WaitFor([&] { return (left = Living(tree)).empty(); }, 5000))
        << left.size() << " of " << tree.size() << " web processes outlived the client by 5 s";
}

TEST_F(HearthlingWebHostTest, AWebHostThatStopsAnsweringIsEndedAndTheNextPageStartsANewOne)
{
    ASSERT_FALSE(jump_.Origin().empty()) << jump_.Log();
    // The page asked for while a host is stopped, in a colour of its own on a server of its own.
    const std::filesystem::path pages =
        std::filesystem::temp_directory_path() / ("hl-web-asked-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pages / "asked");
    constexpr QRgb kAskedPage = 0x3070b0;
    std::ofstream(pages / "asked" / "index.html")
        << "<!DOCTYPE html><html><body style='margin:0;background:#3070b0'>asked</body></html>";
    JumpStandin askedServer(pages / "server", pages.string());
    ASSERT_FALSE(askedServer.Origin().empty()) << askedServer.Log();
    AssembledClient client(Options());
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    PetLook before;
    const Window pet = PetWindow(client, before);
    ASSERT_NE(pet, 0u);
    const std::string menuUrl = "tumblekin://doaction/id=2&url=" + jump_.Origin() + "/1000/";
    ASSERT_TRUE(client.PostUrl(menuUrl));
    std::optional<Window> menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    PageLook page;
    ASSERT_TRUE(ShowsPage(*menu, kMenuArea, kMenuPage, page)) << client.Log();
    const pid_t host = WebHost(client.Pid());
    ASSERT_GT(host, 0);
    const std::vector<pid_t> tree = Descendants(client.Pid());

    ::kill(host, SIGSTOP);
    EXPECT_TRUE(client.WaitForLog("did not answer", 15000)) << client.Log();
    std::vector<pid_t> left;
    EXPECT_TRUE(hltest::WaitFor([&] { return (left = Living(tree)).empty(); }, 10000))
        << left.size() << " processes of the stopped host still run";
    // The page went with its host.
    EXPECT_TRUE(hltest::WaitFor(
        [&] { return LookAtPage(windows_.Grab(*menu), kMenuArea, kMenuPage).pageColoured == 0; }, 10000))
        << "the stopped host's page still shows";
    ExpectPetFrames(pet, before, "the web host stopped");

    // The next page starts a host of its own and shows.
    ASSERT_TRUE(client.PostUrl(menuUrl));
    menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    EXPECT_TRUE(ShowsPage(*menu, kMenuArea, kMenuPage, page))
        << page.pageColoured << " page pixels, " << page.colours << " colours\n"
        << client.Log();
    const pid_t next = WebHost(client.Pid());
    EXPECT_GT(next, 0);
    EXPECT_NE(next, host);

    // A page asked for while the host is stopped is not lost with it: the host that replaces it shows the page,
    // without another request.
    ASSERT_GT(next, 0);
    const std::vector<pid_t> nextTree = Descendants(client.Pid());
    const int silentBefore = client.CountInLog("did not answer");
    ::kill(next, SIGSTOP);
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=2&url=" + askedServer.Origin() + "/asked/"));
    EXPECT_TRUE(hltest::WaitFor([&] { return client.CountInLog("did not answer") > silentBefore; }, 15000))
        << client.Log();
    EXPECT_TRUE(hltest::WaitFor([&] { return (left = Living(nextTree)).empty(); }, 10000))
        << left.size() << " processes of the second stopped host still run";
    EXPECT_TRUE(hltest::WaitFor(
        [&] { return LookAtPage(windows_.Grab(*menu), kMenuArea, kAskedPage).pageColoured > 0; }, kPageWaitMs))
        << "the page asked for while the host was stopped never showed\n"
        << client.Log();
    const pid_t third = WebHost(client.Pid());
    EXPECT_GT(third, 0);
    EXPECT_NE(third, next);
    ExpectPetFrames(pet, before, "a page asked of a stopped web host");

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
    std::filesystem::remove_all(pages);
}

TEST_F(HearthlingWebHostTest, APageThatTakesMemoryIsEndedAtItsBoundAndThePetGoesOn)
{
    // A page that takes 64 MiB more every 800 ms and keeps it, on a server of its own, under a bound of 160 MiB
    // (the setting). Memory a process touches costs it the processor: at its low priority on a busy machine the
    // page made about 6 MiB a second resident, and waited to run the whole time, so under the default 400 MiB it
    // was ended for wanting a processor for 30 s before it reached the bound.
    constexpr long kBoundMiB = 160;
    const std::filesystem::path pages =
        std::filesystem::temp_directory_path() / ("hl-web-hog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pages / "hog");
    constexpr QRgb kHogPage = 0x602080;
    std::ofstream(pages / "hog" / "index.html")
        << "<!DOCTYPE html><html><body style='margin:0;background:#602080'><script>"
           "var kept = []; setInterval(function () { var a = new Uint8Array(64 << 20); a.fill(7); kept.push(a); },"
           " 800);</script></body></html>";
    JumpStandin hogServer(pages / "server", pages.string());
    ASSERT_FALSE(hogServer.Origin().empty()) << hogServer.Log();

    AssembledClient::Options options = Options();
    options.env["TUMBLEKIN_WEB_PAGE_LIMIT_MB"] = std::to_string(kBoundMiB);
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    PetLook before;
    const Window pet = PetWindow(client, before);
    ASSERT_NE(pet, 0u);
    ASSERT_TRUE(client.WaitForLog("the modeless dialogs are made", 60000)) << client.Log();
    const long rssBefore = RssKiB(client.Pid());

    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=2&url=" + hogServer.Origin() + "/hog/"));
    const std::optional<Window> menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    PageLook page;
    ASSERT_TRUE(hltest::WaitFor(
        [&] { return (page = LookAtPage(windows_.Grab(*menu), kMenuArea, kHogPage)).pageColoured > 0; }, kPageWaitMs))
        << "the page never showed\n"
        << client.Log();

    // The page grows until it is ended: the menu shows the error page instead. No process of the web engine
    // ever holds much more than the bound meanwhile.
    long mostKiB = 0;
    long mostTreeKiB = 0;
    const bool ended = hltest::WaitFor(
        [&]
        {
            long tree = 0;
            for (const pid_t p : Descendants(client.Pid()))
            {
                const long kib = RssKiB(p);
                mostKiB = std::max(mostKiB, kib);
                tree += kib;
            }
            mostTreeKiB = std::max(mostTreeKiB, tree);
            const PageLook now = LookAtPage(windows_.Grab(*menu), kMenuArea, kMenuPage);
            return now.pageColoured > kMenuArea.width() * kMenuArea.height() / 4;
        },
        60000);
    EXPECT_TRUE(ended) << "the page was not ended\n" << client.Log();
    EXPECT_TRUE(
        client.WaitForLog("more than the " + std::to_string(kBoundMiB) + " MiB a page may have: it is ended", 5000))
        << client.Log();
    std::cout << "largest web process " << mostKiB / 1024 << " MiB, largest web tree " << mostTreeKiB / 1024 << " MiB"
              << std::endl;
    // The watch ends the page at its bound; on a busy machine it may look late, and then the page's data limit
    // (twice the bound) stops it.
    EXPECT_LT(mostKiB, (2 * kBoundMiB + 150) * 1024) << "a page's process grew far past its bound";
    EXPECT_LT(mostTreeKiB, (2 * kBoundMiB + 600) * 1024) << "the web host's processes together grew far past the bound";
    EXPECT_EQ(LookAtPage(windows_.Grab(*menu), kMenuArea, kHogPage).pageColoured, 0) << "the page still shows";

    // The pet never paid for the page.
    ExpectPetFrames(pet, before, "a page ended for its memory");
    EXPECT_TRUE(PetMoves(pet, before)) << "the pet stands still after the page was ended";
    EXPECT_LT(RssKiB(client.Pid()), rssBefore + 40 * 1024) << "the client grew with the page";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
    std::filesystem::remove_all(pages);
}

/// The nice value of a process, from field 19 of its stat line.
int Niceness(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    std::istringstream rest(close == std::string::npos ? std::string() : text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 19 && rest >> field; ++i)
        if (i == 19)
            return std::atoi(field.c_str());
    return 0;
}

/// The program of a process and its kind among the engine's processes ("--type=renderer").
std::string WebProcessKind(pid_t pid)
{
    std::ifstream command("/proc/" + std::to_string(pid) + "/cmdline");
    std::string kind;
    std::getline(command, kind, '\0');
    for (std::string argument; std::getline(command, argument, '\0');)
        if (argument.rfind("--type=", 0) == 0)
            kind += " " + argument;
    return kind;
}

/// A page in its own colour, with a line of text (the engine keeps showing the page before until a page has
/// something to show), whose script runs `work` a second after the page was drawn.
std::string WorkingPage(const char* colour, const std::string& work)
{
    return std::string("<!DOCTYPE html><html><head><meta charset='utf-8'></head><body style='margin:0;background:") +
           colour +
           "'><p style='font:14px sans-serif;color:#fff'>狗狗在忙</p><script>"
           "requestAnimationFrame(function "
           "() { requestAnimationFrame(function () { setTimeout(function () {" +
           work + "}, 1000); }); });</script></body></html>";
}

TEST_F(HearthlingWebHostTest, APageThatKeepsTheProcessorBusyIsEndedAtItsBoundAndThePetGoesOn)
{
    // The pages on a server of their own: one that works 3 s once it is drawn (its start-up) and then rests,
    // and one that spins until it is ended.
    const std::filesystem::path pages =
        std::filesystem::temp_directory_path() / ("hl-web-busy-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pages / "startup");
    std::filesystem::create_directories(pages / "busy");
    constexpr QRgb kStartUpPage = 0x2080a0;
    constexpr QRgb kBusyPage = 0x208040;
    std::ofstream(pages / "startup" / "index.html")
        << WorkingPage("#2080a0", "var end = Date.now() + 3000; while (Date.now() < end) {}");
    std::ofstream(pages / "busy" / "index.html") << WorkingPage("#208040", "for (;;) {}");
    JumpStandin pageServer(pages / "server", pages.string());
    ASSERT_FALSE(pageServer.Origin().empty()) << pageServer.Log();

    AssembledClient client(Options());
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    PetLook before;
    const Window pet = PetWindow(client, before);
    ASSERT_NE(pet, 0u);
    const auto shown = [&](const std::string& path, QRgb colour)
    {
        EXPECT_TRUE(client.PostUrl("tumblekin://doaction/id=2&url=" + pageServer.Origin() + path));
        std::optional<Window> menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
        EXPECT_TRUE(menu.has_value()) << client.Log();
        if (menu &&
            !hltest::WaitFor([&] { return LookAtPage(windows_.Grab(*menu), kMenuArea, colour).pageColoured > 0; },
                             kPageWaitMs))
        {
            ADD_FAILURE() << "the page " << path << " never showed\n" << client.Log();
            menu.reset();
        }
        return menu;
    };

    {
        // The page's start-up work is its own: it is never ended for it.
        const std::optional<Window> startUp = shown("/startup/", kStartUpPage);
        ASSERT_TRUE(startUp.has_value());
        const auto seen = std::chrono::steady_clock::now();
        ExpectPetFrames(pet, before, "a page at its start-up work");
        // Past the work and a whole span of the watch after it.
        std::this_thread::sleep_until(seen + std::chrono::seconds(15));
        EXPECT_GT(LookAtPage(windows_.Grab(*startUp), kMenuArea, kStartUpPage).pageColoured,
                  kMenuArea.width() * kMenuArea.height() / 2)
            << "a page that worked 3 s was ended\n"
            << client.Log();
        EXPECT_EQ(client.Log().find("of a processor"), std::string::npos) << client.Log();
    }

    // The busy page is ended once it has kept the processor for the watch's span: the menu shows the error page
    // instead, and the pet's frames go on meanwhile.
    const std::optional<Window> menu = shown("/busy/", kBusyPage);
    ASSERT_TRUE(menu.has_value());
    const auto busySeen = std::chrono::steady_clock::now();
    // The engine's processes run below the client's priority, the host at the client's: the host holds any that
    // set their own back within a second.
    const pid_t host = WebHost(client.Pid());
    EXPECT_GT(host, 0);
    EXPECT_EQ(Niceness(host), Niceness(client.Pid()));
    std::string unheld;
    EXPECT_TRUE(hltest::WaitFor(
        [&]
        {
            unheld.clear();
            for (const pid_t p : Descendants(client.Pid()))
                if (p != host && Alive(p) && Niceness(p) != Niceness(client.Pid()) + 10)
                    unheld += " " + std::to_string(p) + " (" + WebProcessKind(p) + ", nice " +
                              std::to_string(Niceness(p)) + ")";
            return unheld.empty();
        },
        5000))
        << "web processes above the engine's priority:" << unheld;
    ExpectPetFrames(pet, before, "a busy page");
    EXPECT_TRUE(PetMoves(pet, before)) << "the pet stands still beside a busy page";
    // Within the longer bound, for a page that at its low priority got less than it wanted on a busy machine.
    const bool ended = hltest::WaitFor(
        [&]
        {
            return LookAtPage(windows_.Grab(*menu), kMenuArea, kMenuPage).pageColoured >
                   kMenuArea.width() * kMenuArea.height() / 4;
        },
        90000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - busySeen).count();
    EXPECT_TRUE(ended) << "the busy page was not ended\n" << client.Log();
    EXPECT_TRUE(client.WaitForLog("% a page may have: it is ended", 5000)) << client.Log();
    std::cout << "the busy page was ended " << seconds << " s after it showed" << std::endl;
    // It was busy for most of the span before it was ended.
    EXPECT_GT(seconds, 7.0) << "the page was ended before it had kept the processor for the span";
    EXPECT_EQ(LookAtPage(windows_.Grab(*menu), kMenuArea, kBusyPage).pageColoured, 0) << "the page still shows";

    ExpectPetFrames(pet, before, "a page ended for its processor time");
    EXPECT_TRUE(PetMoves(pet, before)) << "the pet stands still after the page was ended";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
    std::filesystem::remove_all(pages);
}

TEST_F(HearthlingWebHostTest, EnterAndEscapePressedOnAPageReachItsWindow)
{
    ASSERT_FALSE(jump_.Origin().empty()) << jump_.Log();
    AssembledPetServer server;
    AssembledClient client(Options(&server));
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    PageLook page;

    // A tip whose page has the keyboard: Escape puts it away.
    server.Server().PushMessages({ServerMessage(0, "翻滚仔的信", kTipBody)});
    const std::optional<Window> tip = windowTree_.WaitFor(windowTree_.OwnSized(QSize(241, 161)), kPageWaitMs,
                                                          hltest::XWindowTree::Order::TopmostFirst);
    ASSERT_TRUE(tip.has_value()) << client.Log();
    ASSERT_TRUE(ShowsPage(*tip, QRect(2, 29, 235, 128), kMenuPage, page)) << client.Log();
    // Clicked once it has risen to its place.
    const std::optional<QPoint> rest =
        hltest::WaitUntilStill([&] { return windowTree_.RootPosition(*tip); }, 10000, 1, 300);
    EXPECT_TRUE(rest);
    const QPoint at = rest.value_or(windowTree_.RootPosition(*tip));
    windows_.Click(at + QPoint(200, 140));
    windows_.Key("Escape");
    EXPECT_TRUE(hltest::WaitFor([&] { return !windows_.Viewable(*tip); }, 10000))
        << "Escape on the tip's page did nothing";

    // The main menu with no guide task: Enter on its page puts it away.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=2&url=" + jump_.Origin() + "/1000/"));
    std::optional<Window> menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    ASSERT_TRUE(ShowsPage(*menu, kMenuArea, kMenuPage, page)) << client.Log();
    windows_.Click(windows_.RootPosition(*menu) + kMenuBlank);
    windows_.Key("Return");
    EXPECT_TRUE(hltest::WaitFor([&] { return !windows_.Viewable(*menu); }, 10000))
        << "Enter on the menu's page did nothing";

    // During a guide task the menu asks instead, and stays.
    server.Server().PushMessages(
        {ServerMessage(PetMessage::kGuideTask, "网页", "task = { \"ShowURL('/1000/')\", 'WaitMessageDlg()' }")});
    menu = windowTree_.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << client.Log();
    ASSERT_TRUE(ShowsPage(*menu, kMenuArea, kMenuPage, page)) << client.Log();
    windows_.Click(windows_.RootPosition(*menu) + kMenuBlank);
    windows_.Key("Escape");
    const std::optional<Window> question =
        windowTree_.WaitFor(windowTree_.OwnSized(QSize(331, 174)), 10000, hltest::XWindowTree::Order::TopmostFirst);
    EXPECT_TRUE(question.has_value()) << "Escape on the menu's page during a guide task asked nothing";
    EXPECT_TRUE(windows_.Viewable(*menu)) << "the menu went during a guide task";
    // Its OK keeps the guide, and the menu.
    if (question)
    {
        windows_.Click(windows_.RootPosition(*question) + QPoint(104, 144));
        EXPECT_TRUE(hltest::WaitFor([&] { return !windows_.Viewable(*question); }, 10000)) << "the question stayed";
    }
    EXPECT_TRUE(windows_.Viewable(*menu)) << "the menu went during a guide task";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.ended) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace

// The rules around a game, seen on the assembled client: do-not-disturb ends a dragonfly's flight, the
// dragonfly's console stays closed after 不玩了, the toy console stands above a panel at the bottom of the
// desktop, the soap bubble leaves the screen with its game, and many games one after the other do not make the
// client grow.
#include "app/menu/MenuCommandIds.h"
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kWaitMs = 20000;
constexpr int kExitWaitMs = 40000;
const QSize kConsoleSize(241, 181);
const QSize kWideSize(650, 350);
// The commands of the growth test's second round: 300 counted, where some 10 MiB per hundred (35 on a client
// without its heap setting) would show well past its limit.
constexpr int kManyCommands = 400;

bool PostUrl(AssembledClient& client, const std::string& url)
{
    return client.PostUrlPaced(url);
}

bool Command(AssembledClient& client, unsigned command)
{
    return client.PostPaced(WM_COMMAND, command, 0);
}

void CloseCleanly(AssembledClient& client)
{
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

/// The desktop's work area as a window manager publishes it, on the root window while the test runs.
class PublishedWorkArea
{
public:
    PublishedWorkArea(long x, long y, long width, long height) : display_(XOpenDisplay(nullptr))
    {
        if (!display_)
            return;
        const long area[4] = {x, y, width, height};
        XChangeProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_WORKAREA", False),
                        XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
        XSync(display_, False);
    }
    ~PublishedWorkArea()
    {
        if (!display_)
            return;
        XDeleteProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_WORKAREA", False));
        XCloseDisplay(display_);
    }
    PublishedWorkArea(const PublishedWorkArea&) = delete;
    PublishedWorkArea& operator=(const PublishedWorkArea&) = delete;

private:
    Display* display_;
};

const char* kBallProbe = "local start = ball_start\n"
                         "function ball_start(t) start(t) t:Trace('toy rules: ball started', 'light green') end\n";

TEST(HearthlingToyRulesTest, DoNotDisturbDuringADragonflyFlightEndsIt)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.AddScript("zz_toy_rules.lua", kBallProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    // The flight shows the toy console; do-not-disturb ends the flight, and the console goes with it.
    ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=23&toy=dragonFly"));
    ASSERT_TRUE(x.WaitForWindow(kConsoleSize, kWaitMs)) << "no toy console for the flight\n" << client.Log();
    ASSERT_TRUE(Command(client, MenuCmd::DoNotDisturb));
    EXPECT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kConsoleSize); }, kWaitMs))
        << "the flight goes on under do-not-disturb";

    // The pet is free again: the next toy starts.
    ASSERT_TRUE(Command(client, MenuCmd::DisturbNormal));
    ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=23&toy=toy&script=ball"));
    EXPECT_TRUE(client.WaitForLog("toy rules: ball started", kWaitMs)) << client.Log();
    ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=24"));
    CloseCleanly(client);
}

// The dragonfly's events, marked in the log.
const char* kDragonflyProbe = "local land = event_flyEnd\n"
                              "function event_flyEnd(dog) land(dog) print('toy rules: dragonfly landed') end\n";

TEST(HearthlingToyRulesTest, TheDragonflysConsoleStaysClosedAfterStopPlaying)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.AddScript("zz_toy_rules.lua", kDragonflyProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=23&toy=dragonFly"));
    const std::optional<QRect> console = x.WaitForWindow(kConsoleSize, kWaitMs);
    ASSERT_TRUE(console) << "no toy console for the flight\n" << client.Log();
    // "不玩了" (its button 62 by 21 at 137,108): the console goes, and the dragonfly lands.
    x.Click(console->topLeft() + QPoint(137 + 31, 108 + 10));
    EXPECT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kConsoleSize); }, kWaitMs))
        << "the console stays after 不玩了";
    ASSERT_TRUE(client.WaitForLog("toy rules: dragonfly landed", kWaitMs)) << client.Log();
    // Frames after the landing: the console does not come back.
    const int frames = client.CountInLog("frames still");
    for (int i = 0; i < 20; ++i)
    {
        client.Signal(SIGUSR1);
        client.WaitForCount("frames still", frames + i + 1, 5000);
        EXPECT_FALSE(x.FindWindow(kConsoleSize)) << "the console came back";
    }
    CloseCleanly(client);
}

TEST(HearthlingToyRulesTest, TheToyConsoleStandsAboveAPanelAtTheBottom)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    // A panel takes the lowest 80 pixels of the 1920 x 1080 screen.
    const PublishedWorkArea area(0, 0, 1920, 1000);
    client.AddScript("zz_toy_rules.lua", kBallProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=23&toy=toy&script=ball"));
    ASSERT_TRUE(client.WaitForLog("toy rules: ball started", kWaitMs)) << client.Log();
    const std::optional<QRect> console = x.WaitForWindow(kConsoleSize, kWaitMs);
    ASSERT_TRUE(console) << "no toy console\n" << client.Log();
    EXPECT_EQ(console->bottom() + 1, 1000 - 40) << "40 pixels above the panel";
    EXPECT_EQ(console->right() + 1, 1920 - 10);

    ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=24"));
    CloseCleanly(client);
}

/// The rope's materials with the bubble's skin drawn in plain magenta, so the screen tells where it is.
const char* kMagentaBubble = R"(material Rope1
{
    technique { pass { lighting off } }
}
material Rope2
{
    technique { pass { lighting off } }
}
material NVidia
{
    technique
    {
        pass
        {
            lighting off
            cull_hardware none
            texture_unit
            {
                colour_op_ex source1 src_manual src_current 1 0 1
            }
        }
    }
}
)";

int MagentaPixels(const QImage& shot)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb p = shot.pixel(x, y);
            count += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) > 200 ? 1 : 0;
        }
    return count;
}

TEST(HearthlingToyRulesTest, TheBubbleLeavesTheScreenWithItsGame)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.WriteFile("Content/material/rope.material", kMagentaBubble);
    client.AddScript("zz_toy_rules.lua",
                     "local start = Balloon_start\n"
                     "function Balloon_start(t) start(t) t:Trace('toy rules: bubble started', 'light green') end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=23&toy=Balloon&script=Balloon"));
    ASSERT_TRUE(client.WaitForLog("toy rules: bubble started", kWaitMs)) << client.Log();
    const std::optional<QRect> wide = x.WaitForWindow(kWideSize, kWaitMs);
    ASSERT_TRUE(wide) << client.Log();
    EXPECT_TRUE(hltest::WaitFor([&] { return MagentaPixels(x.Grab(*wide)) > 20; }, kWaitMs))
        << "the bubble never showed";

    ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForLog("Balloon: game over", kWaitMs)) << client.Log();
    std::optional<QRect> pet;
    ASSERT_TRUE(
        hltest::WaitFor([&] { return (pet = x.FindPetWindow()).has_value() && pet->size() != kWideSize; }, kWaitMs));
    // A bubble left behind would show at once; the window is given a few frames to settle first.
    EXPECT_TRUE(hltest::WaitFor([&] { return MagentaPixels(x.Grab(*x.FindPetWindow())) == 0; }, 5000))
        << "the bubble stays after its game";
    CloseCleanly(client);
}

TEST(HearthlingToyRulesTest, ManyGamesDoNotMakeTheClientGrow)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_toy_rules.lua",
                     std::string(kBallProbe) +
                         "local cube = cube_start\n"
                         "function cube_start(t) cube(t) t:Trace('toy rules: cube started', 'light green') end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    // The pet takes toys once it has settled: a first game, not counted.
    int games = 0;
    const auto game = [&](const char* toy)
    {
        // A start goes through the toy's files first: the tire request follows once the game runs.
        ASSERT_TRUE(PostUrl(client, std::string("tumblekin://doaction/id=23&") + toy));
        ++games;
        ASSERT_TRUE(client.WaitForCount(" started", games, kWaitMs)) << games << " games\n" << client.Log();
        ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=24"));
        ASSERT_TRUE(client.WaitForCount(": game over", games, kWaitMs)) << games << " games\n" << client.Log();
    };
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            PostUrl(client, "tumblekin://doaction/id=23&toy=toy&script=ball");
            return client.WaitForLog("toy rules: ball started", 1000);
        },
        kWaitMs));
    ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForCount(": game over", ++games, kWaitMs)) << client.Log();

    // Each game is two commands: a pet-holding toy starts (the window widens) and is tired at once (it
    // narrows again as the toy stops). The next game starts once this one is over.
    const auto play = [&](int commands)
    {
        for (int i = 0; i < commands / 2 && !testing::Test::HasFatalFailure(); ++i)
            game(i % 2 == 0 ? "toy=toy&script=ball" : "toy=toy&script=cube");
    };
    play(100);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const long after100 = client.ResidentKb();
    play(200);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const long after300 = client.ResidentKb();
    ASSERT_GT(after100, 0);
    std::cout << "resident: " << after100 / 1024 << " MiB after 100 commands, " << after300 / 1024
              << " MiB after 300\n";
    EXPECT_LT(after300 - after100, 20 * 1024) << "the client grew by " << (after300 - after100) / 1024 << " MiB";
    CloseCleanly(client);
}

// The games that widen the pet window to the toy's frame, mixed with baths: every new window size used to leave
// frame-sized blocks in the heap, some ten megabytes per hundred commands. The car games have no console line
// of their own: each one is seen starting and ending by the pet window's size on the display.
TEST(HearthlingToyRulesTest, WideningGamesAndBathsDoNotMakeTheClientGrow)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    // Whether a window of this size is shown anywhere on the display, whatever its title (the toy cover has none).
    hltest::XWindowTree windows;
    ASSERT_TRUE(windows.Ready());
    const auto shown = [&](QSize size) { return windows.Find(windows.Sized(size, false)).has_value(); };
    // The waits poll often: the windows come and go quickly.
    constexpr int kPollMs = 5;
    client.AddScript("zz_toy_rules.lua", "local fin = event_aWash_fin\n"
                                         "function event_aWash_fin(dog)\n"
                                         "    if fin then fin(dog) end\n"
                                         "    print('toy rules: bath over') io.stdout:flush()\n"
                                         "end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();

    const QSize bathBar(221, 35);
    const QSize cover(650, 320);
    int commands = 0;
    int baths = 0;
    const auto carGame = [&]
    {
        ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=23&toy=car&script=car"));
        ASSERT_TRUE(hltest::WaitFor([&] { return x.FindWindow(kWideSize).has_value(); }, kWaitMs, kPollMs))
            << "the car game did not widen the pet window after " << commands << " commands\n"
            << client.Log();
        ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=24"));
        ASSERT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kWideSize); }, kWaitMs, kPollMs))
            << "the pet window stays wide after " << commands << " commands";
        commands += 2;
    };
    const auto bath = [&]
    {
        ASSERT_TRUE(PostUrl(client, "tumblekin://doaction/id=16&action=clean"));
        // The bath's bar, under the pet: its exit button ends the bath, once no toy cover lies over it.
        std::optional<QRect> bar;
        ASSERT_TRUE(hltest::WaitFor([&] { return !shown(cover) && (bar = x.FindWindow(bathBar)).has_value(); }, kWaitMs,
                                    kPollMs))
            << "no bath bar after " << commands << " commands\n"
            << client.Log();
        x.MoveTo(bar->topLeft() + QPoint(155 + 16, 1 + 16));
        x.Press(true);
        x.Press(false);
        ASSERT_TRUE(client.WaitForCount("toy rules: bath over", ++baths, kWaitMs))
            << "the bath did not end after " << commands << " commands\n"
            << client.Log();
        ASSERT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(bathBar); }, kWaitMs, kPollMs)) << "the bath bar stays";
        commands += 2;
    };
    // Four car games and a bath: ten commands.
    const auto play = [&](int until)
    {
        while (commands < until && !testing::Test::HasFatalFailure())
        {
            for (int i = 0; i < 4 && !testing::Test::HasFatalFailure(); ++i)
                carGame();
            if (!testing::Test::HasFatalFailure())
                bath();
        }
    };

    // A first game, not counted. One start only: a start goes through the toy's files first, and a second
    // one still on its way there would begin a new game after the stop.
    carGame();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    commands = 0;

    const auto started = std::chrono::steady_clock::now();
    play(100);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const long after100 = client.ResidentKb();
    const auto seconds100 = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    play(kManyCommands);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const long afterMany = client.ResidentKb();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_GT(after100, 0);
    std::cout << "resident: " << after100 / 1024 << " MiB after 100 commands (" << seconds100 << " s), "
              << afterMany / 1024 << " MiB after " << commands << " (" << seconds << " s)\n";
    EXPECT_LT(afterMany - after100, 20 * 1024) << "the client grew by " << (afterMany - after100) / 1024 << " MiB";
    CloseCleanly(client);
}
} // namespace

// The rope and the soap bubble started through their URL commands in the assembled client: each game
// starts, plays and ends (the pet walks home and the toy stops), the bubble is blown until it rises, and
// the client stays up and closes cleanly. Through three bubble games neither the bubble nor the pet
// following it reaches the window's edge. Two bubble games in one logged-in client, each played as the toy
// console tells: the bubble double-clicked where it is drawn flies up above where it started, bursts once blown
// enough, and goes with its game and its console.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "testsupport/AssembledPetServer.h"

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kExitWaitMs = 40000;
constexpr int kGameWaitMs = 30000;

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HearthlingRopeBalloonTest, RopeAndBubbleGamesPlayToTheirEndAndTheClientStaysUp)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    // Marks the moments the test waits for; the content's own hooks do the rest.
    client.AddScript("zz_rope_balloon_test.lua",
                     "local rs = rope_start\n"
                     "function rope_start(t) rs(t) t:Trace('toy test: rope started', 'light green') end\n"
                     "local bs = Balloon_start\n"
                     "function Balloon_start(t) bs(t) t:Trace('toy test: bubble started', 'light green') end\n"
                     "local bp = Balloon_pickUp\n"
                     "function Balloon_pickUp(t) bp(t) t:Trace('toy test: bubble reached', 'light green') end\n"
                     // The rope's frames: one of these hooks runs in nearly every frame of the game.
                     "local ropeFrames = 0\n"
                     "for _, hook in ipairs({'select', 'selectAction', 'persuit', 'comeBack', 'wait', 'isTired'}) do\n"
                     "    local original = _G['rope_' .. hook]\n"
                     "    _G['rope_' .. hook] = function(t)\n"
                     "        ropeFrames = ropeFrames + 1\n"
                     "        if ropeFrames == 60 then t:Trace('toy test: rope frames', 'light green') end\n"
                     "        return original(t)\n"
                     "    end\n"
                     "end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    // The rope: it hangs from the hold point while the pet waits; tired, the pet walks home and it stops.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=rope&script=rope"));
    ASSERT_TRUE(client.WaitForLog("toy test: rope started", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.WaitForLog("toy test: rope frames", kGameWaitMs)) << client.Log(); // a few dozen frames
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForLog("rope: game over", kGameWaitMs)) << client.Log();

    // The bubble: a double click sets it going; the pet blows on it until, from the tenth blow, it is
    // pushed up, and after enough blows all bubbles burst and the game ends by itself.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=Balloon&script=Balloon"));
    ASSERT_TRUE(client.WaitForLog("toy test: bubble started", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.Post(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(325, 175)));
    ASSERT_TRUE(client.WaitForCount("SetTearable", 10, kGameWaitMs)) << client.Log();
    // HL_BUBBLE_SCREENSHOT=<file.png> keeps a picture of the bubble rising after the tenth blow.
    if (const char* shot = std::getenv("HL_BUBBLE_SCREENSHOT"))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(0, std::system(("import -window root '" + std::string(shot) + "'").c_str()));
    }
    // About 40 blows, each a walk to the bubble: alone some seconds, on a machine busy with other work some
    // minutes. The game is given as long as the blows keep coming; a minute without one is a stuck game.
    for (int blows = client.CountInLog("SetTearable"); !client.WaitForLog("Balloon: game over", 0);
         blows = client.CountInLog("SetTearable"))
    {
        const bool blown = client.WaitForCount("SetTearable", blows + 1, 60000);
        ASSERT_TRUE(blown || client.WaitForLog("Balloon: game over", 0))
            << "no blow for a minute after " << blows << "\n"
            << client.Log();
    }
    // From the tenth blow on each blow counts twice: about 43 blows pass the count of 75.
    EXPECT_GE(client.CountInLog("SetTearable"), 40);

    // The pet is free again: a second rope game starts.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=rope&script=rope"));
    ASSERT_TRUE(client.WaitForCount("toy test: rope started", 2, kGameWaitMs)) << client.Log();

    EXPECT_TRUE(client.Running());
    ASSERT_TRUE(client.Close()); // the close sequence stops the running rope
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten()) << ReadAll(client.Binaries() / "ERRORLOG.TXT");
}

/// The pet window while a toy plays.
const QSize kToyWindow(650, 350);

/// Pixels of the picture on its outermost rows and columns that are not the empty desktop: the bubble's film
/// (faint where it is clear) or the pet.
int EdgePixels(const QImage& shot)
{
    int edge = 0;
    const int w = shot.width(), h = shot.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (x != 0 && y != 0 && x != w - 1 && y != h - 1)
                continue;
            const QRgb p = shot.pixel(x, y);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) >= 12)
                ++edge;
        }
    return edge;
}

// Three bubble games, each in a client of its own, looked at all the while: neither the bubble nor the pet
// following it ever reaches the window's edge.
TEST(HearthlingRopeBalloonTest, TheBubbleAndThePetFollowingItStayInsideTheWindowThroughThreeGames)
{
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    int looks = 0;
    int cutLooks = 0;
    int mostEdge = 0;
    for (int game = 1; game <= 3; ++game)
    {
        SCOPED_TRACE("game " + std::to_string(game));
        AssembledClient client;
        if (!client.Usable())
            GTEST_SKIP() << client.SkipReason();
        client.AddScript("zz_bubble_view_test.lua",
                         "local bs = Balloon_start\n"
                         "function Balloon_start(t) bs(t) t:Trace('toy test: bubble started', 'light green') end\n");
        ASSERT_TRUE(client.Start());
        ASSERT_TRUE(client.WaitForWindow()) << client.Log();
        ASSERT_TRUE(client.ShowConsole());
        ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=Balloon&script=Balloon"));
        ASSERT_TRUE(client.WaitForLog("toy test: bubble started", kGameWaitMs)) << client.Log();
        ASSERT_TRUE(x.WaitForPetWindow(kToyWindow, kGameWaitMs)) << "no toy window\n" << client.Log();
        // A double click sets the bubble going; the pet blows it until it rises, then all bubbles burst.
        ASSERT_TRUE(client.Post(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(325, 175)));
        // The game is given as long as its blows keep coming: a busy machine slows them, a bubble out of the
        // pet's reach stops them.
        int blows = 0;
        bool over = false;
        for (bool blown = true; blown && !over;)
        {
            const int before = blows;
            blown = hltest::WaitFor(
                [&]
                {
                    over = client.CountInLog("Balloon: game over") >= 1;
                    blows = std::max(blows, client.CountInLog("SetTearable"));
                    if (const std::optional<QRect> shown = x.FindPetWindow(kToyWindow); shown && !over)
                    {
                        const int edge = EdgePixels(x.Grab(*shown));
                        ++looks;
                        cutLooks += edge > 0 ? 1 : 0;
                        mostEdge = std::max(mostEdge, edge);
                    }
                    return over || blows > before;
                },
                60000, 100);
        }
        ASSERT_TRUE(over) << "no blow for a minute after " << blows << " (a bubble out of the pet's reach); "
                          << cutLooks << " of " << looks
                          << " looks so far show the bubble or the pet on the window's edge\n"
                          << client.Log();
        EXPECT_TRUE(client.Running());
        ASSERT_TRUE(client.Close());
        const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
        EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    }
    std::cout << "the window was looked at " << looks << " times" << std::endl;
    EXPECT_GE(looks, 30);
    EXPECT_EQ(cutLooks, 0) << cutLooks << " of " << looks << " looks show the bubble or the pet on the window's edge, "
                           << "up to " << mostEdge << " pixels";
}

/// The toy console of a game.
const QSize kToyConsole(241, 181);

/// A sheen of one colour that nothing else in the pet window shows: the bubble's film, found among its pixels.
std::string MarkedSheen()
{
    QImage sheen(32, 32, QImage::Format_ARGB32);
    sheen.fill(qRgba(255, 0, 255, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sheen.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

/// The film in a picture of the pet window: how many of its pixels show and their middle.
struct Film
{
    int pixels = 0;
    QPoint centre;
};

Film FindFilm(const QImage& shot)
{
    Film film;
    long sx = 0, sy = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 150 && qBlue(p) > 150 && qGreen(p) < 90)
            {
                ++film.pixels;
                sx += x;
                sy += y;
            }
        }
    if (film.pixels > 0)
        film.centre = QPoint(static_cast<int>(sx / film.pixels), static_cast<int>(sy / film.pixels));
    return film;
}

/// The bubble's film must rise this far above where it was first seen: well over its own size.
constexpr int kRisePixels = 80;

// As a user plays it, twice in one client logged in to its pet server: the console explains the bubble, a
// double click on the bubble sets it going, the pet chases it and blows on it until it flies up, and once it is
// blown enough it bursts, the game ends and the console goes.
TEST(HearthlingRopeBalloonTest, TwoBubbleGamesInOneClientEachFlyAndBurst)
{
    AssembledPetServer server;
    AssembledClient::Options options;
    options.server = &server;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.WriteFile("Content/material/bubble_sheen.png", MarkedSheen());
    client.AddScript("zz_bubble_game_test.lua",
                     "local bs = Balloon_start\n"
                     "function Balloon_start(t) bs(t) t:Trace('toy test: bubble started', 'light green') end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    for (int game = 1; game <= 2; ++game)
    {
        SCOPED_TRACE("game " + std::to_string(game));
        ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=23&toy=Balloon&script=Balloon"));
        ASSERT_TRUE(client.WaitForCount("toy test: bubble started", game, kGameWaitMs)) << client.Log();
        ASSERT_TRUE(x.WaitForWindow(kToyConsole, kGameWaitMs)) << "no toy console\n" << client.Log();
        const std::optional<QRect> shown = x.WaitForPetWindow(kToyWindow, kGameWaitMs);
        ASSERT_TRUE(shown) << "no toy window\n" << client.Log();
        Film start;
        ASSERT_TRUE(hltest::WaitFor([&] { return (start = FindFilm(x.Grab(*shown))).pixels > 30; }, kGameWaitMs))
            << "no bubble in the pet window\n"
            << client.Log();

        // The console's first step: a double click on the bubble, where it is drawn.
        x.MoveTo(shown->topLeft() + start.centre);
        for (int click = 0; click < 2; ++click)
        {
            x.Press(true);
            x.Press(false);
        }
        // The pet chases the bubble and blows on it; the game is given as long as its blows keep coming.
        const int blowsBefore = client.CountInLog("SetTearable");
        int blows = blowsBefore;
        int highest = start.centre.y();
        bool over = false;
        for (bool blown = true; blown && !over;)
        {
            const int before = blows;
            blown = hltest::WaitFor(
                [&]
                {
                    over = client.CountInLog("Balloon: game over") >= game;
                    blows = client.CountInLog("SetTearable");
                    if (const std::optional<QRect> now = x.FindPetWindow(kToyWindow); now && !over)
                        if (const Film film = FindFilm(x.Grab(*now)); film.pixels > 30)
                            highest = std::min(highest, film.centre.y());
                    return over || blows > before;
                },
                60000, 100);
        }
        ASSERT_TRUE(over) << "no blow for a minute after " << blows - blowsBefore << "; the bubble rose "
                          << start.centre.y() - highest << " px\n"
                          << client.Log();
        // Blown enough, it flew: its film well above where it started.
        EXPECT_GE(start.centre.y() - highest, kRisePixels) << "the bubble stayed by the pet's feet";
        // It burst only past the count of 75: ten blows count once, every later one twice.
        EXPECT_GE(blows - blowsBefore, 43);
        // The bubble went with its game, and so did the console.
        EXPECT_TRUE(x.Windows().WaitGone(x.Windows().Sized(kToyConsole), kGameWaitMs)) << "the console stayed";
        const std::optional<QRect> after = x.FindPetWindow();
        ASSERT_TRUE(after);
        EXPECT_LE(FindFilm(x.Grab(*after)).pixels, 30) << "the bubble stayed after its game";
    }
    EXPECT_TRUE(client.Running());
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
} // namespace

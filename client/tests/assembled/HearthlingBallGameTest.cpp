// Ball games in the assembled client, thrown with the mouse as a user throws: the pet fetches the ball and
// brings it home, and through every game the pet and the ball it carries stay their size inside the window,
// never a giant in front of the camera. A ball table from the content server with a number that would end the
// client is named on the console and the game plays with the fallback; any other number is the table's.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kWaitMs = 30000;
/// A throw to the back wall on a slow machine: the chase there and the way home.
constexpr int kGameMs = 90000;
/// A game watched without waiting for its end.
constexpr int kWatchMs = 20000;
const QSize kToyWindow(650, 350);
// The cover that opens a game: a press while it is up is the cover's, and on a busy machine it stays a while.
const QSize kToyCover(650, 320);

const char* kProbe = R"(
local start = ball_start
function ball_start(t) start(t) print('PROBE ball started') end
local play = ball_playing
function ball_playing(t)
    if not ballPlayed then ballPlayed = true print('PROBE ball playing') end
    return play(t)
end
local select = ball_select
function ball_select(t) ballPlayed = false return select(t) end
)";

// The ball's height through its first bounce, looked at in every frame of the chase: once the ball has risen
// from its first bounce and turns down again, how high it rose over the bounce as a share of how high it had
// fallen to it.
const char* kReboundProbe = R"(
local rebound = {}
local start = ball_start
function ball_start(t) start(t) rebound = {} end
local chase = ball_persuitAction
function ball_persuitAction(t)
    if chase then chase(t) end
    local s = rebound
    if s.told then return end
    local y = t:GetToyPosition().y
    if s.last == nil then s.last = y s.apex = y return end
    local dy = y - s.last
    s.last = y
    if s.bottom == nil then
        if y > s.apex then s.apex = y end
        if dy < 0 then s.fell = true
        elseif dy > 0 and s.fell and s.apex - (y - dy) > 0.1 then s.bottom = y - dy s.top = y end
    elseif y > s.top then s.top = y
    elseif dy < 0 then
        s.told = true
        print(string.format('PROBE ball rebound %.3f', (s.top - s.bottom) / (s.apex - s.bottom)))
    end
end
)";

/// What the pet window shows of the pet: how many pixels differ from the empty desktop, and their bounds.
struct Silhouette
{
    int pixels = 0;
    QRect bounds;
};

Silhouette Look(const QImage& shot)
{
    Silhouette s;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb c = shot.pixel(x, y);
            if (std::max({qRed(c), qGreen(c), qBlue(c)}) < 24)
                continue;
            ++s.pixels;
            s.bounds |= QRect(x, y, 1, 1);
        }
    return s;
}

/// The ball's centre in the window: the centre of its red and yellow pixels (the pet has neither).
std::optional<QPoint> FindBall(const QImage& shot)
{
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb c = shot.pixel(x, y);
            const bool red = qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
            const bool yellow = qRed(c) > 150 && qGreen(c) > 130 && qBlue(c) < 80;
            if (red || yellow)
                sx += x, sy += y, ++n;
        }
    if (n < 20)
        return std::nullopt;
    return QPoint(static_cast<int>(sx / n), static_cast<int>(sy / n));
}

/// Where the user takes the waiting ball: the toy window's rectangle and the ball's centre in it. The window
/// grows to the toy's size around the centre it had (`centre`, from before the game), but the screen may show it
/// at the new size a while before it takes its place, on a busy machine long enough for the ball to be drawn
/// there: a press there misses the window. So the window counts once it has that size and centre and stood still
/// for a few looks with no cover over it; none when it did not within the time.
std::optional<std::pair<QRect, QPoint>> WaitForBallToTake(uitest::ClientXDriver& x, QPoint centre)
{
    const auto placed = hltest::WaitUntilStill(
        [&]() -> std::optional<QRect>
        {
            const std::optional<QRect> pet = x.FindPetWindow(kToyWindow);
            if (!pet || (pet->center() - centre).manhattanLength() > 2)
                return std::nullopt;
            const bool covered = x.Windows()
                                     .Find([](Window, const XWindowAttributes& a)
                                           { return a.width == kToyCover.width() && a.height == kToyCover.height(); })
                                     .has_value();
            return covered ? std::nullopt : pet;
        },
        kWaitMs, 3, 200, [](const std::optional<QRect>& pet) { return pet.has_value(); });
    if (!placed || !*placed)
        return std::nullopt;
    const QRect pet = **placed;
    std::optional<QPoint> ball;
    if (!hltest::WaitFor([&] { return (ball = FindBall(x.Grab(pet))).has_value(); }, kWaitMs))
        return std::nullopt;
    return std::make_pair(pet, *ball);
}

/// Fails when the pet fills its window: a paw or head in front of the camera, or the pet cut by its edges.
/// Presses on the ball, holds it while the pointer rests (the throw is measured from there), flicks and lets go as
/// the flick ends, as a hand does: a pointer that rests before the release has no flick left to measure.
void Throw(uitest::ClientXDriver& x, QPoint ball, QPoint flick)
{
    x.MoveTo(ball);
    x.Press(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    for (int step = 1; step <= 4; ++step)
    {
        if (step > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        x.MoveTo(ball + flick * step / 4);
    }
    x.Press(false);
}

testing::AssertionResult PetInside(const Silhouette& s, const QSize& window)
{
    const int area = window.width() * window.height();
    if (s.pixels > area / 4 || s.bounds.height() > window.height() * 4 / 5)
        return testing::AssertionFailure() << "the pet and its ball cover " << s.pixels << " of " << area << " pixels, "
                                           << s.bounds.height() << " of " << window.height() << " rows";
    return testing::AssertionSuccess();
}

TEST(HearthlingBallGameTest, ThrownBallsAreFetchedAndThePetStaysInsideItsWindow)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.AddScript("zz_ball_game_probe.lua", kProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    // Each game's window grows around the pet window's centre and shrinks back around it.
    const std::optional<QRect> before = x.WaitForPlacedPetWindow(kWaitMs);
    ASSERT_TRUE(before) << "the pet window does not stand still\n" << client.Log();
    // Flicks up and away, to either side; each a game of its own.
    const QPoint flicks[] = {{-40, -120}, {120, -100}};
    int games = 0;
    for (const QPoint& flick : flicks)
    {
        SCOPED_TRACE("flick " + std::to_string(flick.x()) + ", " + std::to_string(flick.y()));
        ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"));
        ASSERT_TRUE(client.WaitForCount("PROBE ball started", ++games, kWaitMs)) << client.Log();
        ASSERT_TRUE(x.WaitForPetWindow(kToyWindow, kWaitMs)) << "no toy window\n" << client.Log();
        const auto taken = WaitForBallToTake(x, before->center());
        ASSERT_TRUE(taken) << "the ball is not waiting to be thrown in the toy window around the pet's centre\n"
                           << client.Log();
        const auto [pet, ball] = *taken;
        Throw(x, pet.topLeft() + ball, flick);
        // Through the chase, the way home and the play there, the pet stays inside its window.
        bool inside = true;
        const bool over = hltest::WaitFor(
            [&]
            {
                if (const std::optional<QRect> shown = x.FindPetWindow(kToyWindow))
                    inside = PetInside(Look(x.Grab(*shown)), kToyWindow);
                return !inside || client.CountInLog("ball: game over") >= games;
            },
            kGameMs, 60);
        ASSERT_TRUE(inside) << client.Log();
        ASSERT_TRUE(over) << "the game did not end\n" << client.Log();
    }
    // A throw that stays short under load may end without a fetch; at least one game must have watched the way
    // home, where the carried ball used to fill the window.
    EXPECT_GE(client.CountInLog("PROBE ball playing"), 1) << "the pet never brought the ball home\n" << client.Log();

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

/// One number the content server may hand over in the ball's table, as Lua writes it, and whether the client
/// refuses it.
struct BadBallNumber
{
    const char* key;
    const char* value;
    bool refused = true;
    /// For a number played as given: the least the ball's first rebound rises as a share of its fall.
    double leastRebound = 0;
};

std::ostream& operator<<(std::ostream& os, const BadBallNumber& bad)
{
    return os << bad.key << " = " << bad.value;
}

class HearthlingBadBallTableTest : public testing::TestWithParam<BadBallNumber>
{
};

TEST_P(HearthlingBadBallTableTest, IsNamedWhenRefusedAndTheBallGamePlays)
{
    const BadBallNumber& bad = GetParam();
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    // The sample table with the bad number written into the ball's entry.
    const std::string table = "Content/luascripts/ToyParameters.lua";
    std::ifstream in(client.Root() / table);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    client.WriteFile(table, text.str() + "\nball." + bad.key + " = " + bad.value + "\n");
    client.AddScript("zz_ball_game_probe.lua", kProbe);
    client.AddScript("zz_ball_rebound_probe.lua", kReboundProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    const std::optional<QRect> before = x.WaitForPlacedPetWindow(kWaitMs);
    ASSERT_TRUE(before) << "the pet window does not stand still\n" << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"));
    ASSERT_TRUE(client.WaitForLog("PROBE ball started", kWaitMs)) << client.Log();
    const std::string named = std::string("ball.") + bad.key + " = ";
    if (bad.refused)
        EXPECT_TRUE(client.WaitForLog(named, kWaitMs)) << "the bad number is not named\n" << client.Log();
    ASSERT_TRUE(x.WaitForPetWindow(kToyWindow, kWaitMs)) << "no toy window\n" << client.Log();
    const auto taken = WaitForBallToTake(x, before->center());
    ASSERT_TRUE(taken) << "the ball is not waiting to be thrown in the toy window around the pet's centre\n"
                       << client.Log();
    const auto [pet, ball] = *taken;
    // Taken and flung away: the pet chases it and the game comes to its end.
    Throw(x, pet.topLeft() + ball, QPoint(-40, -120));
    // A ball that gains speed at every bounce (a restitution past 1, as the table may hold) need not come down
    // where the pet can fetch it: that game is watched for a while and need not end.
    bool inside = true;
    const bool over = hltest::WaitFor(
        [&]
        {
            if (const std::optional<QRect> shown = x.FindPetWindow(kToyWindow))
                inside = PetInside(Look(x.Grab(*shown)), kToyWindow);
            return !inside || !client.Running() || client.CountInLog("ball: game over") >= 1;
        },
        bad.refused ? kGameMs : kWatchMs, 60);
    ASSERT_TRUE(inside) << client.Log();
    ASSERT_TRUE(client.Running()) << client.Log();
    if (bad.refused)
        ASSERT_TRUE(over && client.CountInLog("ball: game over") >= 1) << "the game did not end\n" << client.Log();
    else
        EXPECT_EQ(client.CountInLog(named), 0) << "a number the table may hold was refused\n" << client.Log();
    if (bad.leastRebound > 0)
    {
        // The number is played as the table gives it, not cut to a bound of its own: the ball and the floor each
        // bounce with it, so a restitution of 1.5 sends the ball up from its first bounce several times as high as
        // it fell, where one of 1 sends it no higher.
        const std::string told = "PROBE ball rebound ";
        ASSERT_TRUE(client.WaitForLog(told, kWaitMs)) << "the ball's first bounce was not seen\n" << client.Log();
        const std::string log = client.Log();
        const double rebound = std::atof(log.c_str() + log.find(told) + told.size());
        std::cout << "the ball rose " << rebound << " times as high from its first bounce as it fell" << std::endl;
        EXPECT_GE(rebound, bad.leastRebound) << "the ball does not bounce with " << bad << "\n" << client.Log();
    }

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

INSTANTIATE_TEST_SUITE_P(ContentServer, HearthlingBadBallTableTest,
                         testing::Values(BadBallNumber{"BallScale", "0/0"}, BadBallNumber{"BallScale", "1/0"},
                                         BadBallNumber{"FloorPos", "0/0"},
                                         BadBallNumber{"Restitution", "1.5", false, 2.0}),
                         [](const testing::TestParamInfo<BadBallNumber>& info)
                         {
                             const char* what = !info.param.refused ? "PastOneButFinite"
                                                : info.index == 1   ? "Infinite"
                                                                    : "NotANumber";
                             return std::string(info.param.key) + what;
                         });
} // namespace

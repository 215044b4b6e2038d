// Every toy in the assembled client, one row each, looked at through the pet window's own pixels while it plays:
// the toy shows in its own colours, toys and their particles never cover more than a bounded share of the window,
// the pet is never cut by the window's edge, and a toy the pet carries home in its mouth stays small beside it.
// With HL_TOY_PICTURES set to a folder, each row also leaves a picture of its game there (toys-<name>.png).
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kWaitMs = 30000;
constexpr int kExitWaitMs = 40000;
/// A fetch to the far wall and home again on a loaded machine.
constexpr int kFetchMs = 90000;
/// How long a toy that needs no throw is watched.
constexpr int kWatchMs = 8000;
const QSize kToyWindow(650, 350);
/// The cloud of dust that covers the pet window as a game starts.
const QSize kToyCover(650, 320);

/// A colour's hue window (degrees, wrapping past 360) with the least saturation and value it shows with.
struct Hue
{
    int from;
    int to;
    double saturation;
    double value;
};

/// How a row's toy is played.
enum class Play
{
    Watch,    ///< started and watched (driven by its pad, or playing by itself)
    Throw,    ///< taken with the pointer and flung away
    Fetch,    ///< flung away, fetched and carried home in the pet's mouth
    RopeToss, ///< the rope: the first press must take it, the fling must move it away
    Blow      ///< the soap bubble: a double click sets it going, the pet blows it until it rises
};

struct ToyRow
{
    const char* name;   ///< the toy's name in the scripts and in the picture's file name
    const char* url;    ///< the command that starts it
    Hue colours[2];     ///< the toy's own colours (the second unused when its from is -1)
    int minPixels;      ///< at least this many of them show while it plays
    Play play;
    bool widensWindow;  ///< the pet window is 650 x 350 while it plays
};

std::ostream& operator<<(std::ostream& os, const ToyRow& row)
{
    return os << row.name;
}

bool Matches(const Hue& hue, QRgb pixel)
{
    if (hue.from < 0)
        return false;
    const QColor c = QColor::fromRgb(pixel);
    const int h = c.hsvHue();
    if (h < 0)
        return false;
    const bool inside = hue.from <= hue.to ? (h >= hue.from && h <= hue.to) : (h >= hue.from || h <= hue.to);
    return inside && c.hsvSaturationF() >= hue.saturation && c.valueF() >= hue.value;
}

bool Background(QRgb p)
{
    return std::max({qRed(p), qGreen(p), qBlue(p)}) < 24;
}

/// What one frame of the pet window shows.
struct Frame
{
    int toyPixels = 0;
    std::vector<QPoint> toyAt; ///< where the toy's pixels are
    QRect toyBox;
    int shownPixels = 0; ///< everything that is not the empty desktop
    QRect otherBox;      ///< what is shown and is not the toy: the pet (and any particles)
    QRect brightOtherBox; ///< the same without dark pixels (the pet's shadow)
    int edgePixels = 0;  ///< pixels of the pet (not of the toy) on the window's outermost rows and columns
    QPoint toyPoint;     ///< a pixel of the toy's largest cluster near that cluster's middle
    QRect mainBox;       ///< the box of the toy's largest cluster (the pet's blue eyes are apart from a vase)
};

/// The largest cluster of the toy's pixels: pixels no further than a dozen apart belong together, so a striped
/// toy is one cluster and the pet's eyes, a hand's breadth away, another.
std::vector<QPoint> LargestCluster(const std::vector<QPoint>& points, int w, int h)
{
    constexpr int kGap = 12;
    std::vector<int> at(static_cast<std::size_t>(w) * h, -1);
    for (std::size_t i = 0; i < points.size(); ++i)
        at[static_cast<std::size_t>(points[i].y()) * w + points[i].x()] = static_cast<int>(i);
    std::vector<bool> taken(points.size(), false);
    std::vector<QPoint> best;
    for (std::size_t first = 0; first < points.size(); ++first)
    {
        if (taken[first])
            continue;
        std::vector<QPoint> cluster;
        std::vector<std::size_t> open{first};
        taken[first] = true;
        while (!open.empty())
        {
            const QPoint p = points[open.back()];
            open.pop_back();
            cluster.push_back(p);
            for (int y = std::max(0, p.y() - kGap); y <= std::min(h - 1, p.y() + kGap); ++y)
                for (int x = std::max(0, p.x() - kGap); x <= std::min(w - 1, p.x() + kGap); ++x)
                {
                    const int i = at[static_cast<std::size_t>(y) * w + x];
                    if (i >= 0 && !taken[static_cast<std::size_t>(i)])
                    {
                        taken[static_cast<std::size_t>(i)] = true;
                        open.push_back(static_cast<std::size_t>(i));
                    }
                }
        }
        if (cluster.size() > best.size())
            best.swap(cluster);
    }
    return best;
}

Frame Look(const QImage& shot, const ToyRow& row)
{
    Frame f;
    const int w = shot.width(), h = shot.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const QRgb p = shot.pixel(x, y);
            if (Background(p))
                continue;
            ++f.shownPixels;
            if (Matches(row.colours[0], p) || Matches(row.colours[1], p))
            {
                ++f.toyPixels;
                f.toyAt.emplace_back(x, y);
                f.toyBox |= QRect(x, y, 1, 1);
                continue;
            }
            f.otherBox |= QRect(x, y, 1, 1);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) >= 64)
                f.brightOtherBox |= QRect(x, y, 1, 1);
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                ++f.edgePixels;
        }
    if (f.toyPixels == 0)
        return f;
    // The pixel of the toy's largest cluster nearest that cluster's centre: a press there lands on the toy even
    // when it is thin or bent, and not on the pet's eyes when they share the toy's colour.
    const std::vector<QPoint> main = LargestCluster(f.toyAt, w, h);
    long mx = 0, my = 0;
    for (const QPoint& p : main)
    {
        mx += p.x(), my += p.y();
        f.mainBox |= QRect(p, QSize(1, 1));
    }
    const auto n = static_cast<long>(main.size());
    const QPoint centre(static_cast<int>(mx / n), static_cast<int>(my / n));
    int best = -1;
    for (const QPoint& p : main)
    {
        const int d = (p - centre).manhattanLength();
        if (best < 0 || d < best)
            best = d, f.toyPoint = p;
    }
    return f;
}

/// Console lines with no text: a colour switched on and at once off again.
int EmptyConsoleLines(const std::string& log)
{
    int count = 0;
    for (std::size_t at = log.find("m\x1b[0m"); at != std::string::npos; at = log.find("m\x1b[0m", at + 1))
        if (at >= 4 && log.compare(at - 4, 2, "\x1b[") == 0)
            ++count;
    return count;
}

/// The first viewable window of this size, whatever its title (the cover that opens a game has none).
std::optional<QRect> WindowOfSize(hltest::XWindowTree& windows, QSize size)
{
    const std::optional<Window> found = windows.Find([&](Window, const XWindowAttributes& a)
                                                     { return a.width == size.width() && a.height == size.height(); });
    if (!found)
        return std::nullopt;
    return windows.Rect(*found);
}

// Marks what the test waits for: each toy's start, its first frame on the way home, its end.
const char* kProbe = R"(
local function mark(text) print('TOYTABLE ' .. text) io.stdout:flush() end
for _, n in ipairs({'ball', 'flydisk', 'cube', 'car', 'helicopter', 'spiralToy', 'vase', 'rope', 'Balloon'}) do
    local start = _G[n .. '_start']
    _G[n .. '_start'] = function(t) if start then start(t) end mark('started ' .. n) end
    local persuit = _G[n .. '_persuitAction']
    _G[n .. '_persuitAction'] = function(t)
        if persuit then persuit(t) end
        if not chased then chased = true mark('chasing ' .. n) end
    end
    local back = _G[n .. '_comeBack']
    if back then
        _G[n .. '_comeBack'] = function(t)
            back(t)
            if not cameBack then cameBack = true mark('coming back ' .. n) end
        end
    end
end
local preFly = event_preFly
function event_preFly(dog) preFly(dog) mark('started dragonFly') end
)";

class HearthlingToyTableTest : public testing::TestWithParam<ToyRow>
{
protected:
    /// Checks one frame of the game; keeps the best picture of the toy for the docs.
    void Check(const QImage& shot, const char* moment)
    {
        const ToyRow& row = GetParam();
        const Frame f = Look(shot, row);
        ++frames;
        const int area = shot.width() * shot.height();
        mostToy = std::max(mostToy, f.toyPixels);
        for (const QPoint& at : f.toyAt)
            toySeenAt.insert(at.y() * shot.width() + at.x());
        if (f.toyPixels > bestToyPixels && f.toyPixels < area / 5)
        {
            bestToyPixels = f.toyPixels;
            picture = shot;
        }
        // Toys and their particles fill no more than a bounded share of the window in any frame: the pet takes
        // about a tenth of it, a toy a little more, a cloud of dust or foam no more than a quarter more.
        EXPECT_LE(f.toyPixels * 10, area) << moment << ": the toy covers " << f.toyPixels << " of " << area;
        EXPECT_LE(f.shownPixels * 100, area * 45)
            << moment << ": the pet, its toy and their particles cover " << f.shownPixels << " of " << area;
        // The pet is drawn whole: nothing of it on the window's outermost pixels (a few may be a flung toy's
        // pale parts flying past the edge; a pet cut by the edge shows tens).
        EXPECT_LE(f.edgePixels, 8) << moment << ": " << f.edgePixels << " pixels of the pet on the window's edge, "
                                   << "its box " << f.otherBox.x() << "," << f.otherBox.y() << " "
                                   << f.otherBox.width() << "x" << f.otherBox.height();
    }

    /// Whether the toy was seen: in one frame, or (the soap bubble, whose clear film shows its colours only at
    /// its rim, here and there as it turns and drifts behind the pet's legs) over all frames of its game.
    bool Seen(const ToyRow& row) const
    {
        const int seen = row.play == Play::Blow ? static_cast<int>(toySeenAt.size()) : mostToy;
        return seen >= row.minPixels;
    }

    void SavePicture() const
    {
        const char* folder = std::getenv("HL_TOY_PICTURES");
        if (folder && !picture.isNull())
            picture.save(QString::fromUtf8(folder) + "/toys-" + GetParam().name + ".png");
    }

    int frames = 0;
    int mostToy = 0;
    std::set<int> toySeenAt; ///< every pixel the toy showed on in some frame
    int bestToyPixels = 0;
    QImage picture;
};

TEST_P(HearthlingToyTableTest, TheToyShowsWholeAndSmallBesideAnUncutPet)
{
    const ToyRow& row = GetParam();
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.AddScript("zz_toy_table_probe.lua", kProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    // The toy's colours are its own: the pet alone shows well under half the pixels the toy must show (its blue
    // eyes come near the vase's blue, a few pixels more or fewer as it blinks and turns).
    // The pet drawn, its window at its own size and place for a second. The first frame is drawn in the window
    // of the engine's first size, where the pet is drawn larger (its eye alone shows some sixteen pixels of the
    // vase's blue from the side); the client gives the window its own size after that frame, on a busy machine
    // more than a second later, so the window is waited for until it has left its first size.
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", kWaitMs)) << client.Log();
    std::optional<QRect> window = x.WaitForPlacedPetWindow(kWaitMs);
    ASSERT_TRUE(window) << "the pet window did not settle at its own size\n" << client.Log();
    EXPECT_LT(Look(x.Grab(*window), row).toyPixels * 2, row.minPixels) << "the pet itself shows the toy's colours";
    const QSize petSize = window->size();

    ASSERT_TRUE(client.PostUrl(row.url));
    // The cloud of dust that opens the game stays round the pet's feet, inside the cover window that shows it:
    // it neither fills the cover nor is cut by its edges.
    std::optional<std::chrono::steady_clock::time_point> started;
    int coverFrames = 0;
    // Watched until the cover has come and gone after the start, or has not come within 3 s of it.
    hltest::WaitFor(
        [&]
        {
            const auto now = std::chrono::steady_clock::now();
            if (!started && client.CountInLog(std::string("TOYTABLE started ") + row.name) > 0)
                started = now;
            const std::optional<QRect> cover = WindowOfSize(x.Windows(), kToyCover);
            if (!cover)
                return started && (coverFrames > 0 || now - *started > std::chrono::milliseconds(3000));
            const Frame f = Look(x.Grab(*cover), row);
            ++coverFrames;
            const int area = cover->width() * cover->height();
            EXPECT_LE(f.shownPixels * 100, area * 45) << "the dust covers " << f.shownPixels << " of " << area;
            EXPECT_LE(f.edgePixels, 8) << "the dust is cut by the cover's edges: " << f.edgePixels << " pixels";
            return HasFailure();
        },
        kWaitMs, 30);
    std::cout << "the cover was seen in " << coverFrames << " looks" << std::endl;
    ASSERT_TRUE(started.has_value()) << client.Log();
    // A toy that does not widen the window plays in the pet window as it is now (it may have taken its size
    // from the desktop meanwhile).
    if (!row.widensWindow)
        window = x.FindPetWindow();
    const QSize size = row.widensWindow ? kToyWindow : (window ? window->size() : petSize);
    window = x.WaitForPetWindow(size, kWaitMs);
    ASSERT_TRUE(window) << "no pet window of " << size.width() << "x" << size.height() << "\n" << client.Log();

    hltest::WaitFor([&] { return !WindowOfSize(x.Windows(), kToyCover).has_value(); }, 10000);
    // The toy shows before anything is done with it, once the cover that opens the game has gone. The soap
    // bubble is clear but for its rim and is first blown at the pet's belly, where the pet's body behind it may
    // hide most of its colours, so it is looked for in every frame once it is set going (below).
    Frame waiting;
    const bool shown = hltest::WaitFor(
        [&]
        {
            if (const auto w = x.FindPetWindow(size))
                window = w;
            waiting = Look(x.Grab(*window), row);
            return waiting.toyPixels >= row.minPixels;
        },
        row.play == Play::Blow ? 2000 : kWaitMs);
    if (row.play != Play::Blow)
        ASSERT_TRUE(shown) << "the " << row.name << " shows " << waiting.toyPixels
                           << " pixels of its colours, fewer than " << row.minPixels;
    Check(x.Grab(*window), "waiting");

    if (std::string(row.name) == "ball")
    {
        // A double click on the waiting ball shows the console and starts the game again, and writes no empty
        // line to the console.
        const std::string log = client.Log();
        x.MoveTo(window->topLeft() + waiting.toyPoint);
        x.Click(window->topLeft() + waiting.toyPoint);
        x.Click(window->topLeft() + waiting.toyPoint);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(EmptyConsoleLines(log), EmptyConsoleLines(client.Log())) << client.Log().substr(log.size());
        // It waits where it was put back (a frame grabbed while the pet passes in front of it may show less).
        const bool back = hltest::WaitFor(
            [&]
            {
                waiting = Look(x.Grab(*window), row);
                return waiting.toyPixels >= row.minPixels;
            },
            10000);
        ASSERT_TRUE(back) << "the toy went away after a double click: " << waiting.toyPixels << " pixels of it";
    }
    if (row.play == Play::Blow)
    {
        // A double click sets the bubble going: the pet runs to it and blows it until it rises.
        const QPoint at = window->topLeft() +
                          (waiting.toyPixels > 0 ? waiting.toyPoint : QPoint(window->width() / 2, window->height() / 2));
        x.MoveTo(at);
        x.Click(at);
        x.Click(at);
        ASSERT_TRUE(client.WaitForLog(std::string("TOYTABLE chasing ") + row.name, 10000))
            << "a double click did not set the " << row.name << " going\n"
            << client.Log();
    }
    else if (row.play != Play::Watch)
    {
        // A press while the toy cover that opens the game is still up is the cover's; on a busy machine it may
        // stay a while past its second.
        EXPECT_TRUE(hltest::WaitFor([&] { return !WindowOfSize(x.Windows(), kToyCover).has_value(); }, 10000))
            << "the toy cover stays up";
        // The user aims at the toy once it lies or hangs still (the rope swings a while after it is hung up): its
        // middle in the same place over a second, for a busy machine may show one frame to several looks. A ball
        // turning where it lies shows its bands in other places: a quarter of the toy's size is the same place.
        const std::optional<Frame> still = hltest::WaitUntilSteady(
            [&] { return Look(x.Grab(*window), row); },
            [&](const Frame& rest, const Frame& now)
            {
                const QPoint by = now.mainBox.center() - rest.mainBox.center();
                const int near = std::max(3, std::min(now.mainBox.width(), now.mainBox.height()) / 4);
                return now.toyPixels >= row.minPixels && std::abs(by.x()) <= near && std::abs(by.y()) <= near;
            },
            1000, 30000);
        ASSERT_TRUE(still) << "the " << row.name << " does not come to rest to be taken";
        waiting = *still;
        // Taken where it shows, held still a moment (the fling is measured from there), flung up and away.
        const QPoint at = window->topLeft() + waiting.toyPoint;
        const std::string before = client.Log();
        x.MoveTo(at);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        x.Press(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const QPoint fling(-40, -120);
        for (int step = 1; step <= 4; ++step)
        {
            x.MoveTo(at + fling * step / 4);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        x.Press(false);
        const bool taken = client.WaitForLog(std::string("TOYTABLE chasing ") + row.name, 10000);
        if (!taken && std::getenv("HL_TOY_PICTURES"))
            x.Grab(*window).save(QString::fromUtf8(std::getenv("HL_TOY_PICTURES")) + "/missed-" + row.name + ".png");
        ASSERT_TRUE(taken) << "the first press did not take the " << row.name << ": pressed at "
                           << waiting.toyPoint.x() << "," << waiting.toyPoint.y() << " of the window, the toy's box "
                           << waiting.mainBox.x() << "," << waiting.mainBox.y() << " " << waiting.mainBox.width()
                           << "x" << waiting.mainBox.height() << ", " << waiting.toyPixels
                           << " pixels of its colours; the console after the press:\n"
                           << client.Log().substr(std::min(before.size(), client.Log().size()));
    }

    const bool fetched = row.play == Play::Fetch || row.play == Play::RopeToss;
    const std::string home = std::string("TOYTABLE coming back ") + row.name;
    int carriedFrames = 0;
    int seenFrames = 0; // frames watched since the bubble was seen
    double widest = 0.0;
    // The game watched frame by frame until it has shown what the row looks at, or ended.
    hltest::WaitFor(
        [&]
        {
            if (HasFailure())
                return true;
            const auto shownWindow = x.FindPetWindow(size);
            if (!shownWindow)
                return true; // the game ended and the window went back to the pet's size
            const QImage shot = x.Grab(*shownWindow);
            const bool comingBack = client.CountInLog(home) > 0;
            Check(shot, comingBack ? "on the way home" : "playing");
            if (comingBack && row.play == Play::Fetch)
            {
                // On the way home the toy hangs in the pet's mouth: a small thing beside the pet, narrower than the
                // pet is high (a toy carried at the wrong scale is wider than the whole pet). The pet's height, from
                // its ears to its feet, whichever way it runs: its length would take in a pale toy's white parts.
                const Frame f = Look(shot, row);
                const int pet = f.brightOtherBox.height();
                if (f.toyPixels > 0 && pet > 0)
                {
                    ++carriedFrames;
                    widest = std::max(widest, static_cast<double>(f.toyBox.width()) / pet);
                    if (carriedFrames == 5)
                        picture = shot;
                }
                if (carriedFrames >= 20)
                    return true;
            }
            if (row.play == Play::Blow && Seen(row) && ++seenFrames >= 20)
                return true; // seen, and the pet watched blowing it a while after
            if (comingBack && row.play == Play::RopeToss && client.CountInLog("rope: game over") == 0)
            {
                if (++carriedFrames == 5)
                    picture = shot;
                if (carriedFrames >= 20)
                    return true;
            }
            return false;
        },
        fetched || row.play == Play::Blow ? kFetchMs : kWatchMs, 80);
    EXPECT_TRUE(Seen(row)) << "the " << row.name << " was not seen while it played: " << mostToy
                           << " pixels of its colours at most in a frame, on " << toySeenAt.size() << " in all";
    if (fetched)
        EXPECT_GT(carriedFrames, 0) << "the pet did not bring the " << row.name << " home\n" << client.Log();
    if (row.play == Play::Fetch)
        std::cout << "the carried " << row.name << " is at most " << widest << " of the pet's height wide, in "
                  << carriedFrames << " frames" << std::endl;
    if (row.play == Play::Fetch)
        EXPECT_LE(widest, 0.75) << "the carried " << row.name << " is " << widest << " times as wide as the pet is high";
    SavePicture();

    EXPECT_EQ(0, client.CountInLog("toy refused"));
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

constexpr Hue kNone{-1, -1, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Toys, HearthlingToyTableTest,
    testing::Values(
        // Red and yellow bands round the ball.
        ToyRow{"ball", "tumblekin://doaction/id=23&toy=toy&script=ball", {{340, 20, 0.55, 0.35}, {45, 62, 0.55, 0.45}},
               30, Play::Fetch, true},
        // The disk's green face (its white rim is the husky's colour too), seen nearly edge on as it waits.
        ToyRow{"flydisk", "tumblekin://doaction/id=23&toy=toy&script=flydisk", {{120, 165, 0.5, 0.3}, kNone}, 12,
               Play::Fetch, true},
        // An orange top and purple sides.
        ToyRow{"cube", "tumblekin://doaction/id=23&toy=toy&script=cube", {{22, 42, 0.6, 0.45}, {255, 295, 0.35, 0.3}},
               40, Play::Throw, true},
        ToyRow{"car", "tumblekin://doaction/id=23&toy=car&script=car", {{345, 12, 0.65, 0.3}, kNone}, 30, Play::Watch,
               true},
        ToyRow{"helicopter", "tumblekin://doaction/id=23&toy=helicopter&script=helicopter",
               {{110, 150, 0.45, 0.25}, kNone}, 30, Play::Watch, true},
        // Orange and yellow sectors.
        ToyRow{"spiralToy", "tumblekin://doaction/id=23&toy=spiralToy&script=spiralToy",
               {{5, 58, 0.6, 0.45}, kNone}, 30, Play::Watch, true},
        ToyRow{"vase", "tumblekin://doaction/id=23&toy=vase&script=vase", {{205, 240, 0.5, 0.25}, kNone}, 30,
               Play::Throw, true},
        // Red links (the other links are cream, as the husky's light fur).
        ToyRow{"rope", "tumblekin://doaction/id=23&toy=rope&script=rope", {{350, 15, 0.6, 0.45}, kNone}, 20,
               Play::RopeToss, true},
        // The film's cyan at its rim (the husky's eyes are a deeper blue, its coat a blue grey).
        ToyRow{"Balloon", "tumblekin://doaction/id=23&toy=Balloon&script=Balloon", {{170, 195, 0.15, 0.2}, kNone}, 40,
               Play::Blow, true},
        ToyRow{"dragonFly", "tumblekin://doaction/id=23&toy=dragonFly", {{160, 190, 0.5, 0.25}, kNone}, 20,
               Play::Watch, false}),
    [](const testing::TestParamInfo<ToyRow>& info) { return std::string(info.param.name); });
} // namespace

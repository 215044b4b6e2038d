// The pet window on the assembled client draws only what moved: a resting pet whose breath moves nothing by a
// pixel costs no drawn frame for that step (the client tells its counts on SIGUSR1), a walking pet is drawn
// frame after frame and its window's pixels change, and a click
// still reaches the pet through its outline while a click beside it goes through the window.
#include "testsupport/AssembledClient.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include "testsupport/XWindowTree.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>


#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kExitWaitMs = 40000;

/// The pet walks for a while, then rests in c_Stand. A click on any body part prints "CLICK-HIT".
const char* const kScript = R"(
function LoadStateTransitOdds(odds) odds:InsertState('c_Stand', 600) odds:InsertTransition('c_Stand', 'c_Stand', 1) end
for _, p in ipairs({'nose', 'head', 'left_ear', 'right_ear', 'back', 'belly', 'left_front_foot', 'right_front_foot',
    'left_back_foot', 'right_back_foot', 'tail', 'tail1', 'tail2', 'tail3', 'neck'}) do
    _G['event_' .. p] = function() print('CLICK-HIT') end
end
function DogBegin(dog)
    gDog = dog
    local list = SequenceList()
    list:PushEvent({ state = { name = 'c_Stand_Walk', duration = 0.1 }, script = { func = function() print('WALK-START') end } })
    list:PushEvent({ state = { name = 'c_Stand_Walk', duration = 8 } })
    list:PushEvent({ state = { name = 'c_Stand', duration = 0.5 }, script = { func = function() print('HOLD-START') end } })
    list:PushEvent({ state = { name = 'c_Stand', duration = 60 } })
    list:SetPriority(1)
    dog:PlaySequence(list)
end
)";

struct FrameCounts
{
    long drawn = 0;
    long still = 0;
};

/// The latest count line in the log: the one of the most frames (the log joins several streams).
std::optional<FrameCounts> LastCounts(const std::string& log)
{
    static const std::regex line("([0-9]+) frames drawn, ([0-9]+) frames still");
    std::optional<FrameCounts> last;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    {
        const FrameCounts counts{std::stol((*it)[1]), std::stol((*it)[2])};
        if (!last || counts.drawn + counts.still > last->drawn + last->still)
            last = counts;
    }
    return last;
}

/// Asks the client for its counts and waits (bounded) for the answer.
std::optional<FrameCounts> AskCounts(AssembledClient& client)
{
    const int before = client.CountInLog("frames drawn, ");
    client.Signal(SIGUSR1);
    if (!client.WaitForCount("frames drawn, ", before + 1, 10000))
        return std::nullopt;
    return LastCounts(client.Log());
}

/// Asks for counts until at least `frames` frames went by since `from` (bounded).
std::optional<FrameCounts> CountsAfter(AssembledClient& client, const FrameCounts& from, long frames)
{
    std::optional<FrameCounts> now;
    // Each question waits for its answer: no pause between them.
    const bool enough = hltest::WaitFor(
        [&] { return !(now = AskCounts(client)) || now->drawn + now->still - from.drawn - from.still >= frames; },
        30000, 0);
    return enough ? now : std::nullopt;
}

/// The pet window on the test's display (by its class) and its pixels.
class PetWindow
{
public:
    PetWindow() : display_(tree_.XDisplay()) {}
    PetWindow(const PetWindow&) = delete;
    PetWindow& operator=(const PetWindow&) = delete;

    /// Waits (bounded) for the viewable pet window of the process pid (other programs on the display may have one).
    bool Find(pid_t pid, int timeoutMs)
    {
        const std::optional<Window> found = tree_.WaitForPetWindowOf(pid, timeoutMs);
        window_ = found.value_or(0);
        return found.has_value();
    }

    struct Frame
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    };

    std::optional<Frame> Grab()
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window_, &attributes))
            return std::nullopt;
        XImage* image = XGetImage(display_, window_, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        Frame frame{attributes.width, attributes.height, {}};
        frame.pixels.reserve(static_cast<std::size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                frame.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return frame;
    }

    /// Pixels that differ between two frames of one size.
    static int Changed(const Frame& a, const Frame& b)
    {
        if (a.width != b.width || a.height != b.height)
            return a.width * a.height;
        int changed = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i)
            changed += a.pixels[i] != b.pixels[i];
        return changed;
    }

    /// A left click through the X server at a point of the window.
    void Click(int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

private:
    hltest::XWindowTree tree_;
    Display* display_;
    Window window_ = 0;
};

TEST(HearthlingPetDrawingTest, ARestingPetIsDrawnOnlyWhereItMovesAWalkingOneEveryFrameAndClicksFollowItsOutline)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_drawing_probe.lua", kScript);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.WaitForLog("WALK-START", 30000)) << client.Log();
    PetWindow window;
    ASSERT_TRUE(window.Find(client.Pid(), 20000)) << "no pet window";

    // Walking, it is drawn frame after frame and its window's pixels change.
    const auto walkStart = AskCounts(client);
    ASSERT_TRUE(walkStart.has_value()) << client.Log();
    const auto first = window.Grab();
    const auto walked = CountsAfter(client, *walkStart, 30);
    ASSERT_TRUE(walked.has_value()) << client.Log();
    const auto second = window.Grab();
    ASSERT_TRUE(first && second);
    const long walkDrawn = walked->drawn - walkStart->drawn;
    const long walkStill = walked->still - walkStart->still;
    EXPECT_GE(walkDrawn * 10, (walkDrawn + walkStill) * 8)
        << "walking, " << walkDrawn << " frames drawn, " << walkStill << " kept";
    EXPECT_GT(PetWindow::Changed(*first, *second), 50) << "the walking pet's window did not change";

    ASSERT_EQ(client.CountInLog("HOLD-START"), 0) << "the walk ended before it was measured";

    ASSERT_TRUE(client.WaitForLog("HOLD-START", 60000)) << client.Log();
    // At rest the pet only breathes and wags: most of its steps move nothing by a pixel, and those frames are
    // kept, not drawn.
    auto start = AskCounts(client);
    ASSERT_TRUE(start.has_value()) << client.Log();
    start = CountsAfter(client, *start, 10);
    ASSERT_TRUE(start.has_value()) << client.Log();
    const auto held = CountsAfter(client, *start, 60);
    ASSERT_TRUE(held.has_value()) << client.Log();
    const long restDrawn = held->drawn - start->drawn;
    const long restStill = held->still - start->still;
    EXPECT_GE(restStill * 4, restDrawn + restStill)
        << "at rest " << restDrawn << " frames drawn, " << restStill << " kept";

    // A click on the middle of its visible pixels reaches the pet; one on a transparent corner goes through.
    const auto still = window.Grab();
    ASSERT_TRUE(still.has_value());
    long sumX = 0, sumY = 0, opaque = 0;
    for (int y = 0; y < still->height; ++y)
        for (int x = 0; x < still->width; ++x)
            if ((still->At(x, y) >> 24) == 0xFF)
            {
                sumX += x;
                sumY += y;
                ++opaque;
            }
    ASSERT_GT(opaque, 100) << "the pet does not show";
    const int petX = static_cast<int>(sumX / opaque), petY = static_cast<int>(sumY / opaque);
    ASSERT_EQ(still->At(0, 0) >> 24, 0u);
    window.Click(0, 0);
    window.Click(petX, petY);
    ASSERT_TRUE(client.WaitForLog("CLICK-HIT", 10000))
        << "a click on the pet at " << petX << "," << petY << " did not reach it\n"
        << client.Log();
    EXPECT_EQ(client.CountInLog("CLICK-HIT"), 1) << "the click beside the pet reached it";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace

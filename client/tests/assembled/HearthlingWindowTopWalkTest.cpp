// The walk along another window's top edge in the running client, as a user brings it about: an ordinary
// window on a desktop with a window manager and a compositor, the pet carried there with the pointer and let
// go with its feet just above that window's top. The pet window then stands on the edge and the pet walks
// along it, turning at the end; the walk keeps to the edge it was set down on, so a window moved or closed
// later leaves the pet standing where it was.
#include "HearthlingWebSupport.h"

#include <regex>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kWaitMs = 20000;
// The window-size preset the client starts with, the pet window's size and where the feet are in it.
const QSize kPetWindow(400, 300);
constexpr int kFootY = 210;
constexpr int kPetHeight = 215;
// How far above the other window's top the feet are when the pet is let go (the walk takes up to 20).
constexpr int kDropAbove = 8;
constexpr int kLeftFootX = 160;
constexpr int kRightFootX = 200;
// Where the left foot is let go: a short walk from the window's left end (the walk turns within 50 of it).
constexpr int kLeftFootAtDrop = 110;
// How far the feet may be drawn above and below the edge (the pet is drawn in perspective, and the turn at an
// end lifts them a few pixels for a moment).
constexpr int kFeetAbove = 6;
constexpr int kFeetBelow = 26;
// How far the pet must walk toward the near end, and back after turning there, and how long that may take
// (the pet first sits a while after the set-down, and stands a while before each walk).
constexpr int kWalkedBy = 30;
constexpr int kTurnedBy = 30;
constexpr int kWalkMs = 40000;
// The pet's width on the screen seen from the side (some 135 pixels; from the front some 60).
constexpr int kSideWidth = 120;
// Samples of the pet after the window moved and after it closed, 100 ms apart.
constexpr int kStillSamples = 12;

// Reports the script events (the walk's, and the body part a press reaches) and the way the pet faces on the
// terminal; the content's own functions still do the walking.
const char* const kProbeScript = R"(
local names = { "catchPet", "releasePet", "doubleClickPet" }
for name, value in pairs(_G) do
    if type(value) == "function" and string.sub(name, 1, 6) == "event_" then
        table.insert(names, name)
    end
end
for _, name in ipairs(names) do
    local event = _G[name]
    _G[name] = function(dog, ...)
        local d = dog and dog:GetDogDirection()
        print("WALKTOP " .. name .. (d and string.format(" %.1f %.1f %.1f", d.x, d.y, d.z) or ""))
        io.stdout:flush()
        return event(dog, ...)
    end
end
)";

/// An ordinary window of the test's own, managed and framed by the window manager: a white client area
/// under a title bar, which the test moves and closes as a user would.
class OtherWindow
{
public:
    OtherWindow(const QRect& client, const char* title) : display_(tree_.XDisplay())
    {
        if (!display_)
            return;
        const int screen = DefaultScreen(display_);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), client.x(), client.y(), client.width(),
                                      client.height(), 0, BlackPixel(display_, screen), WhitePixel(display_, screen));
        XStoreName(display_, window_, title);
        // Placed where the program asks, as a program that remembers its place does.
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = client.x();
        hints.y = client.y();
        hints.width = client.width();
        hints.height = client.height();
        XSetWMNormalHints(display_, window_, &hints);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~OtherWindow() { Close(); }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    /// The window on the screen as the user sees it, with the frame the window manager draws around it;
    /// empty while it is not shown.
    QRect Rect()
    {
        if (!window_)
            return QRect();
        XSync(display_, False);
        return tree_.FrameRect(window_);
    }
    /// Framed by the window manager: it says how wide the frame it drew around the window is.
    bool Framed() { return window_ && tree_.Framed(window_); }
    void MoveBy(const QPoint& by)
    {
        const QRect now = Rect();
        // The window manager puts the frame's corner where the window asks to be.
        XMoveWindow(display_, window_, now.x() + by.x(), now.y() + by.y());
        XSync(display_, False);
    }
    void Close()
    {
        if (!display_)
            return;
        if (window_)
            XDestroyWindow(display_, window_);
        window_ = 0;
        XSync(display_, False);
    }

private:
    hltest::XWindowTree tree_;
    Display* display_;
    Window window_ = 0;
};

/// The pet window's place and what it shows, at one moment.
struct PetSample
{
    QPoint at;
    PetLook look;
    /// The lowest row of the window that shows the pet's opaque body (its feet), -1 when none does.
    int lowestRow = -1;
    /// From the leftmost to the rightmost column that shows the pet's opaque body.
    int width = 0;
};

class HearthlingWindowTopWalkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!desktop_.Ready() || !windows_.Ready() || !x_.Ready())
            GTEST_SKIP() << "no X display";
    }

    PetSample Sample(Window pet)
    {
        PetSample s;
        s.at = windows_.RootPosition(pet);
        const QImage frame = windows_.Grab(pet);
        s.look = LookAtPet(frame);
        int left = frame.width(), right = -1;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (qAlpha(frame.pixel(x, y)) == 255)
                {
                    s.lowestRow = y;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        s.width = std::max(0, right - left + 1);
        return s;
    }

    /// Presses on the pet, carries it so that the window's top-left corner comes to `to`, and lets go.
    void CarryPet(Window pet, const QPoint& to)
    {
        const QPoint grip = windows_.Tree().OnThePet(pet);
        const QPoint by = to - windows_.RootPosition(pet);
        x_.MoveTo(grip);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        x_.Press(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i)
        {
            x_.MoveTo(grip + by * i / kSteps);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        // The window follows the pointer a frame later: let go once it stands where it was carried. A busy
        // client may lose the last moves; the hand then trembles on the spot, as a user's does.
        const QPoint end = grip + by;
        WaitFor(
            [&]
            {
                if (windows_.RootPosition(pet) == to)
                    return true;
                x_.MoveTo(end + QPoint(1, 0));
                x_.MoveTo(end);
                return false;
            },
            15000);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        x_.Press(false);
        // The hand leaves the pet.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        x_.MoveTo(QPoint(5, 5));
    }

    /// The pet window at one moment, checked against what holds through the whole walk: the window stands
    /// at the height the set-down gave it, its feet on the edge, and it shows the pet.
    PetSample Check(Window pet, const QRect& top, int standingY, const char* when)
    {
        const PetSample s = Sample(pet);
        EXPECT_EQ(standingY, s.at.y()) << when << ": the pet window left the height it was set down at";
        EXPECT_TRUE(PetShown(s.look)) << when << ": " << s.look.visible << " of " << s.look.area << " pixels visible, "
                                      << s.look.GreyShare() << " of the opaque ones grey";
        if (s.lowestRow >= 0)
        {
            // The feet on the edge: a foot nearer the camera is drawn a little lower.
            highestFeet_ = std::min(highestFeet_, s.at.y() + s.lowestRow - top.y());
            lowestFeet_ = std::max(lowestFeet_, s.at.y() + s.lowestRow - top.y());
            EXPECT_GE(s.at.y() + s.lowestRow, top.y() - kFeetAbove) << when << ": the feet are above the edge";
            EXPECT_LE(s.at.y() + s.lowestRow, top.y() + kFeetBelow) << when << ": the feet sink into the window";
        }
        return s;
    }

    /// The feet's highest and lowest rows seen, against the edge (negative: above it).
    int highestFeet_ = 1000;
    int lowestFeet_ = -1000;
    hltest::DesktopSession desktop_;
    Windows windows_;
    uitest::ClientXDriver x_;
};

TEST_F(HearthlingWindowTopWalkTest, ThePetSetDownOnAWindowTopWalksBetweenItsEnds)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_walk_probe.lua", kProbeScript);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    const std::optional<Window> found = windows_.WaitForClass(kPetClass, kWaitMs);
    ASSERT_TRUE(found.has_value()) << client.Log();
    const Window pet = *found;
    // The window comes up at its first size and takes the preset's on the first frame.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const QImage frame = windows_.Grab(pet);
            return frame.size() == kPetWindow && PetShown(LookAtPet(frame));
        },
        kWaitMs))
        << "the pet never showed in its window of " << kPetWindow.width() << " x " << kPetWindow.height();

    OtherWindow other(QRect(500, 640, 700, 300), "walk-top");
    // Up with its frame in place: the window manager frames it, then may move it once more.
    ASSERT_TRUE(hltest::WaitUntilStill([&] { return other.Rect(); }, kWaitMs, 1, 50,
                                       [&](const QRect& now) { return !now.isEmpty() && other.Framed(); }))
        << "the other window did not come up";
    const QRect top = other.Rect();
    std::cout << "the other window at " << top.x() << "," << top.y() << " " << top.width() << " x " << top.height()
              << std::endl;

    // Carried over the window's top near its left end and let go there.
    const QPoint drop(top.x() + kLeftFootAtDrop - kLeftFootX, top.y() - kFootY - kDropAbove);
    CarryPet(pet, drop);
    // Set down: the window drops by the gap, so the feet stand on the edge.
    const int standingY = top.y() - kPetHeight;
    ASSERT_TRUE(WaitFor([&] { return windows_.RootPosition(pet).y() == standingY; }, kWaitMs))
        << "not set down on the window top: the pet window is at " << windows_.RootPosition(pet).y()
        << ", the window top at " << top.y() << "\n"
        << client.Log();
    const int setDownX = windows_.RootPosition(pet).x();
    EXPECT_EQ(drop.x(), setDownX) << "the set-down moved the pet sideways";

    // The press that picked the pet up reached a body part, whose reaction may play out once the pet is let go
    // (for the belly a roll onto its back, and a spring back onto its feet). The walk sets off once the pet has
    // finished: from its first step on, the feet stay on the edge.
    ASSERT_TRUE(client.WaitForLog("WALKTOP event_WindowEveryTime", kWalkMs))
        << "the pet never set off along the window top\n"
        << client.Log();

    // The walk: toward the near end first, and back along the top from there; the feet stay on the top.
    int least = setDownX;
    int turnedBy = 0;
    // The two samples before, for telling a sample in the middle of a walk from one at its start or end,
    // where the pet may be turning.
    PetSample before;
    before.at.setX(setDownX);
    int beforeThatX = setDownX;
    hltest::WaitFor(
        [&]
        {
            const PetSample s = Check(pet, top, standingY, "walking");
            // Walking, the pet is seen from the side, facing the way it goes (from the front it is half as wide).
            if (beforeThatX != before.at.x() && before.at.x() != s.at.x())
                EXPECT_GE(before.width, kSideWidth)
                    << "the pet walks at " << before.at.x() << " not seen from the side";
            beforeThatX = before.at.x();
            before = s;
            least = std::min(least, s.at.x());
            turnedBy = s.at.x() - least;
            EXPECT_GE(s.at.x() + kLeftFootX, top.left()) << "the left foot went past the window's left end";
            EXPECT_LE(s.at.x() + kRightFootX, top.right() + 1) << "the right foot went past the window's right end";
            return turnedBy >= kTurnedBy || HasFailure();
        },
        kWalkMs, 100);
    std::cout << "set down at " << setDownX << ", walked left to " << least << ", turned and walked back " << turnedBy
              << "; the feet from " << highestFeet_ << " to " << lowestFeet_ << " px of the edge" << std::endl;
    EXPECT_GE(setDownX - least, kWalkedBy) << "the pet did not walk toward the near end\n" << client.Log();
    EXPECT_GE(turnedBy, kTurnedBy) << "the pet did not turn at the end and walk back\n" << client.Log();
    // It reached the left end once, facing left (180 degrees about its upright axis).
    EXPECT_EQ(1, client.CountInLog("WALKTOP event_WindowLeft")) << client.Log();
    std::smatch facing;
    const std::string log = client.Log();
    ASSERT_TRUE(std::regex_search(log, facing, std::regex("WALKTOP event_WindowLeft (\\S+) (\\S+) (\\S+)"))) << log;
    EXPECT_NEAR(180.0, std::abs(std::stod(facing[2])), 1.0) << "the pet walked to the left end facing " << facing[2];

    // The walk keeps to the edges it was set down on: the pet does not follow the window when it is moved,
    // nor fall when it is closed; it stands where it was until it is carried again.
    other.MoveBy(QPoint(0, 120));
    ASSERT_TRUE(WaitFor([&] { return other.Rect().y() == top.y() + 120; }, kWaitMs)) << "the window did not move";
    for (int i = 0; i < kStillSamples; ++i)
    {
        Check(pet, top, standingY, "after the window moved");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    other.Close();
    for (int i = 0; i < kStillSamples; ++i)
    {
        Check(pet, top, standingY, "after the window closed");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(client.Running()) << client.Log();

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
} // namespace

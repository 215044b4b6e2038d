// A bath in the assembled client: the URL command starts it, the bath widget takes the mouse, rubbing the
// pet's head during the bath makes it react through its script, and the client still closes cleanly with
// the lather built. As the user sees it: the bath bar's cleanser puts lather on the pet at the first rub, the
// lather stays on the pet when it sits down, the shower's water shows while it runs and rinses the lather
// off, a right click during the bath says why no menu opens, the bar's buttons still work after the pet was
// pressed, and the desktop under the pet window's empty part takes its clicks during the bath too.
#include "testsupport/AssembledClient.h"
#include "testsupport/DesktopSession.h"
#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) clash with names inside it.
#include "testsupport/ClientXDriver.h"
// The X driver brings in the toolkit's types before Xlib, which the pixels need too.
#include "client/tests/assembled/BathLook.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
constexpr int kExitWaitMs = 40000;

TEST(HearthlingBathTest, BathStartedByUrlTakesTheMouseAndTheHeadReacts)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_bath_probe.lua", "function event_aWash_head(dog) print('PROBE-WASH-HEAD') end\n"
                                          "function event_aWash_fin(dog) print('PROBE-WASH-FIN') end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=16&action=clean"));
    // The bath's shower head and soap are loaded when the bath starts.
    ASSERT_TRUE(client.WaitForLog("Mesh: Loading yuhua.mesh", 15000)) << client.Log();

    // Hold the left button and sweep the pet window: the bath widget names the part under each move, and
    // the head makes the pet react. The moves reach only the bath widget, so the window does not move.
    // The pet keeps moving, so a sweep may miss its head: a few sweeps are allowed.
    bool reacted = false;
    for (int sweep = 0; sweep < 4 && !reacted; ++sweep)
    {
        ASSERT_TRUE(client.PostPaced(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)));
        for (int y = 0; y < 320; y += 12)
            for (int x = 0; x < 320; x += 12)
                ASSERT_TRUE(client.PostPaced(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y))) << client.Log();
        ASSERT_TRUE(client.PostPaced(WM_LBUTTONUP, 0, MAKELPARAM(2, 2)));
        reacted = client.WaitForLog("PROBE-WASH-HEAD", 4000);
    }
    EXPECT_TRUE(reacted) << client.Log();
    EXPECT_EQ(client.CountInLog("PROBE-WASH-FIN"), 0);

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

using assembled::Frame;
using assembled::PetWindowPixels;

/// A pet that stands still (no rest state but c_Stand, no first sequence), does not react to the bath, and sits
/// down, lies down on its belly or on its back, or stands up when told through the URL command that calls a script
/// function.
const char* const kStillBather = R"(
function LoadStateTransitOdds(odds)
    odds:InsertState("c_Stand", 600)
    odds:InsertTransition("c_Stand", "c_Stand", 1)
end
function DogBegin(dog) gDog = dog end
function event_aWash_head(dog) end
function event_aWash_body(dog) end
function event_aWash_fin(dog) end
local function hold(state, seconds)
    local list = SequenceList()
    list:PushEvent({ state = { name = state, duration = seconds } })
    list:SetPriority(5)
    gDog:PlaySequence(list)
end
function probe_sit(dog) hold("c_Sit", 600) print("PROBE-SIT") end
function probe_grovel(dog) hold("c_Grovel", 600) print("PROBE-GROVEL") end
function probe_supine(dog) hold("c_Supine", 600) print("PROBE-SUPINE") end
-- Back on its feet, the pet rests as it did before it sat.
function probe_stand(dog) hold("c_Stand", 0.5) print("PROBE-STAND") end
)";

const QSize kBathBar(221, 35);
/// Where the captions' middles are on the bar: 放水, 擦清洁剂, 退出.
const QPoint kShowerCaption(34 + 13, 17), kCleanserCaption(66 + 34 + 25, 17), kExitCaption(155 + 34 + 13, 17);

class HearthlingBathLookTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!client.Usable())
            GTEST_SKIP() << client.SkipReason();
        client.AddScript("zz_bather.lua", Bather());
        ASSERT_TRUE(client.Start());
        ASSERT_TRUE(client.WaitForWindow()) << client.Log();
        ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", 30000)) << client.Log();
        ASSERT_TRUE(x.Ready());
        ASSERT_TRUE(pixels.Find(20000)) << "no pet window";
        ASSERT_TRUE(pixels.Settled(20000).has_value());
        // The first frame is drawn in a window of the first size; the client gives the window its own size and
        // place after it, which a busy window manager may carry out seconds later.
        ASSERT_TRUE(x.WaitForPlacedPetWindow(20000)) << "the pet window did not settle at its own size";
    }
    /// The fixture script the client starts with.
    virtual const char* Bather() const { return kStillBather; }
    void TearDown() override
    {
        if (!client.Usable() || !client.Running())
            return;
        ASSERT_TRUE(client.Close());
        const AssembledClient::Exit exit = client.WaitForExit(40000);
        EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
        EXPECT_FALSE(client.CrashReportWritten());
    }

    /// The pet's pose told through the URL command, then a frame once it has settled in it.
    Frame Pose(const char* function, const char* printed)
    {
        const int before = client.CountInLog(printed);
        EXPECT_TRUE(client.PostUrl(std::string("tumblekin://doAction/id=5&luaFun=") + function));
        EXPECT_TRUE(client.WaitForCount(printed, before + 1, 10000)) << client.Log();
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        return Grab();
    }
    Frame Grab()
    {
        std::optional<Frame> frame = pixels.Grab();
        return frame ? *frame : Frame{};
    }
    void Save(const Frame& frame, const std::string& name)
    {
        // HL_BATH_LOOK_DIR keeps the frames for a look after the run; the client's work folder goes with it.
        const char* keep = std::getenv("HL_BATH_LOOK_DIR");
        assembled::SaveFrame(frame,
                             ((keep ? std::filesystem::path(keep) : client.WorkDir()) / (name + ".ppm")).string());
    }
    /// A bath started as the pages start it, with its bar under the pet.
    std::optional<QRect> StartBath()
    {
        EXPECT_TRUE(client.PostUrl("tumblekin://doaction/id=16&action=clean"));
        std::optional<QRect> bar = x.WaitForWindow(kBathBar, 15000);
        EXPECT_TRUE(bar.has_value()) << "no bath bar\n" << client.Log();
        return bar;
    }
    void Press(const std::optional<QRect>& bar, QPoint caption)
    {
        ASSERT_TRUE(bar.has_value());
        // The caption where the bar stands now: a bar that moved since it was found would take the click on
        // another of its buttons.
        const std::optional<QRect> now = x.FindWindow(kBathBar);
        x.Click((now ? *now : *bar).topLeft() + caption);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    /// A point of the pet window on the screen.
    QPoint OnScreen(QPoint at)
    {
        const auto origin = pixels.Origin();
        return origin ? QPoint(origin->first, origin->second) + at : at;
    }
    /// One rub as the user's hand makes it: the pointer over a point of the pet window, the left button held
    /// while it scrubs around the point (or `above` pixels higher), then let go. `whileHeld` looks at the pet after
    /// each move of the scrub.
    void Rub(QPoint at, int reach = 10, const std::function<void()>& whileHeld = {}, int above = 0)
    {
        x.MoveTo(OnScreen(at));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        x.Press(true);
        for (int i = 0; i <= 16; ++i)
        {
            const int dx = (i % 4 - 2) * reach / 2, dy = (i / 4 - 2) * reach / 3 - above;
            x.MoveTo(OnScreen(at + QPoint(dx, dy)));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            if (whileHeld)
                whileHeld();
        }
        x.Press(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    /// The most lather pixels against the reference, looked at until there are more than `enough` (bounded).
    int MostLather(const Frame& reference, int enough, int timeoutMs)
    {
        int most = 0;
        hltest::WaitFor(
            [&]
            {
                most = std::max(most, assembled::CountLather(Grab(), reference).pixels);
                return most > enough;
            },
            timeoutMs, 100);
        return most;
    }

    AssembledClient client;
    uitest::ClientXDriver x;
    PetWindowPixels pixels;
};

// The cleanser puts lather on the pet at the very first rub of a bath, bath after bath, standing or sitting.
TEST_F(HearthlingBathLookTest, TheFirstRubAddsLatherInEveryBath)
{
    const Frame sitting = Pose("probe_sit", "PROBE-SIT");
    const Frame standing = Pose("probe_stand", "PROBE-STAND");
    int lathered = 0;
    for (int run = 0; run < 10; ++run)
    {
        SCOPED_TRACE("bath " + std::to_string(run + 1));
        // Every other bath the pet sits: the rub must find its body where it is now, not where it was modelled.
        const bool sits = run % 2 == 1;
        if (sits)
            Pose("probe_sit", "PROBE-SIT");
        const Frame& reference = sits ? sitting : standing;
        const assembled::Box pet = assembled::Outline(reference);
        ASSERT_GT(pet.Width(), 40) << "no pet in the window";
        const std::optional<QRect> bar = StartBath();
        Press(bar, kCleanserCaption);
        // Each bath rubs another spot: the flank and the back standing, the haunch sitting.
        const QPoint at = sits ? QPoint(pet.left + pet.Width() * (40 + run % 3 * 4) / 100,
                                        pet.top + pet.Height() * (60 + run % 3 * 4) / 100)
                               : QPoint(pet.left + pet.Width() * (30 + 4 * run) / 100,
                                        pet.top + pet.Height() * (40 + run % 3 * 6) / 100);
        Rub(at);
        const int lather = MostLather(reference, 40, 1500);
        lathered += lather > 40 ? 1 : 0;
        EXPECT_GT(lather, 40) << "no lather after the first rub at " << at.x() << "," << at.y();
        if (lather <= 40)
            Save(Grab(), "first-rub-" + std::to_string(run));
        Press(bar, kExitCaption);
        ASSERT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kBathBar); }, 5000));
        if (sits)
            Pose("probe_stand", "PROBE-STAND");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(lathered, 10);
}

// The cleanser lathers the body of a pet that lies in its bath, on its belly and on its back, where it is rubbed:
// the rubs find the pet where it is drawn lying, not where it stood.
TEST_F(HearthlingBathLookTest, TheCleanserLathersAPetLyingOnItsBellyOrOnItsBackWhereItIsRubbed)
{
    for (const auto& [function, printed] :
         {std::pair{"probe_grovel", "PROBE-GROVEL"}, std::pair{"probe_supine", "PROBE-SUPINE"}})
    {
        SCOPED_TRACE(function);
        const Frame lying = Pose(function, printed);
        const assembled::Box pet = assembled::Outline(lying);
        ASSERT_GT(pet.Width(), 40) << "no pet in the window";
        const std::optional<QRect> bar = StartBath();
        Press(bar, kCleanserCaption);
        // Along the body from near the tail to the shoulders, each spot at another height: the lather takes no
        // stroke level with one it has.
        std::vector<QPoint> spots;
        for (const auto& [along, down] : {std::pair{30, 35}, std::pair{45, 60}, std::pair{60, 40}})
        {
            const int column = pet.left + pet.Width() * along / 100;
            spots.emplace_back(column, assembled::BodyInColumn(lying, column, down));
        }
        for (const QPoint& spot : spots)
        {
            Rub(spot, 6);
            int near = 0;
            hltest::WaitFor(
                [&]
                {
                    near = std::max(near, assembled::CountLatherNear(Grab(), lying, spot.x(), spot.y(), 16));
                    return near > 30;
                },
                5000, 100);
            EXPECT_GT(near, 30) << "no lather where the pet was rubbed at " << spot.x() << "," << spot.y();
            if (near <= 30)
                Save(Grab(), std::string("lying-") + function + "-" + std::to_string(spot.x()));
        }
        Press(bar, kExitCaption);
        ASSERT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kBathBar); }, 5000));
        Pose("probe_stand", "PROBE-STAND");
    }
}

/// A pet that lies down on its own in its bath, as its rest states make it do: at the idle priority, so the bath's
/// touches of its head and tail reach it through the content's own reactions. It then rests where it lies.
const char* const kBatherWhoLiesDown = R"(
function LoadStateTransitOdds(odds)
    for _, state in ipairs({ "c_Stand", "c_Grovel", "c_Supine" }) do
        odds:InsertState(state, 600)
        odds:InsertTransition(state, state, 1)
    end
end
function DogBegin(dog) gDog = dog end
local function rest(state, seconds)
    local list = SequenceList()
    list:PushEvent({ state = { name = state, duration = seconds } })
    list:SetPriority(1)
    gDog:PlaySequence(list)
end
function probe_grovel(dog) rest("c_Grovel", 600) print("PROBE-GROVEL") end
function probe_supine(dog) rest("c_Supine", 600) print("PROBE-SUPINE") end
function probe_stand(dog) rest("c_Stand", 0.5) print("PROBE-STAND") end
)";

/// A way of lying: the fixture function that lays the pet down, what it prints, and how far down the body (in
/// percent of its height in each column) the stroke's first row runs.
struct LyingPose
{
    const char* function;
    const char* printed;
    int down;
};

class HearthlingLyingBathTest : public HearthlingBathLookTest, public testing::WithParamInterface<LyingPose>
{
protected:
    const char* Bather() const override { return kBatherWhoLiesDown; }
    void SetUp() override
    {
        HearthlingBathLookTest::SetUp();
        // The console tells the parts the bath touches.
        if (!IsSkipped() && !HasFatalFailure())
            ASSERT_TRUE(client.ShowConsole());
    }
};

// A pet that lay down in its bath, on its belly or on its back, is stroked with the cleanser along its body from
// the tail to the shoulders, as a user lathers it: the touches of its tail on the way leave it lying, and the lather
// shows along the stroke on the pet where it lies.
TEST_P(HearthlingLyingBathTest, AStrokeFromTheTailLathersThePetWhereItLies)
{
    const LyingPose& pose = GetParam();
    const std::optional<QRect> bar = StartBath();
    Press(bar, kCleanserCaption);
    const Frame lying = Pose(pose.function, pose.printed);
    const assembled::Box pet = assembled::Outline(lying);
    ASSERT_GT(pet.Width(), 40) << "no pet in the window";
    // Three rows along the body, from the tail to the shoulders and back, each lower than the one before.
    std::vector<QPoint> stroke;
    for (int row = 0; row < 3; ++row)
        for (int step = 0; step <= 35; ++step)
        {
            const int along = row % 2 == 0 ? 4 + 2 * step : 74 - 2 * step;
            const int column = pet.left + pet.Width() * along / 100;
            stroke.emplace_back(column, assembled::BodyInColumn(lying, column, pose.down + 10 * row));
        }
    const int touchesBefore = client.CountInLog("tail");
    const size_t logBefore = client.Log().size();
    x.MoveTo(OnScreen(stroke.front()));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    x.Press(true);
    for (const QPoint& at : stroke)
    {
        x.MoveTo(OnScreen(at));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    x.Press(false);

    // Lather near two of every three spots of the stroke: a move that touches the tail lathers nothing.
    std::vector<QPoint> spots;
    for (size_t i = 2; i < stroke.size(); i += 4)
        spots.push_back(stroke[i]);
    const auto enough = [&](int lathered) { return 3 * lathered >= 2 * static_cast<int>(spots.size()); };
    int lathered = 0;
    hltest::WaitFor(
        [&]
        {
            const Frame now = Grab();
            lathered = 0;
            for (const QPoint& spot : spots)
                lathered += assembled::CountLatherNear(now, lying, spot.x(), spot.y(), 10) > 10 ? 1 : 0;
            return enough(lathered);
        },
        5000, 100);
    // A pet that got up does so within the reaction's first second or two.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Frame now = Grab();
    const assembled::Box after = assembled::Outline(now);
    const bool stillLying = std::abs(after.top - pet.top) <= 6 && std::abs(after.Height() - pet.Height()) <= 8;
    if (!stillLying || !enough(lathered))
        Save(now, std::string("stroked-") + pose.function);
    EXPECT_GT(client.CountInLog("tail"), touchesBefore) << "the stroke never touched the tail";
    EXPECT_TRUE(stillLying) << "the pet got up under the cleanser: it lay " << pet.Width() << "x" << pet.Height()
                            << " from y " << pet.top << ", it stands " << after.Width() << "x" << after.Height()
                            << " from y " << after.top << "\nthe client's lines since the stroke began:\n"
                            << client.Log().substr(logBefore);
    EXPECT_TRUE(enough(lathered)) << "lather near " << lathered << " of the stroke's " << spots.size() << " spots";
}

INSTANTIATE_TEST_SUITE_P(OnItsBellyAndOnItsBack, HearthlingLyingBathTest,
                         testing::Values(LyingPose{"probe_grovel", "PROBE-GROVEL", 15},
                                         LyingPose{"probe_supine", "PROBE-SUPINE", 40}),
                         [](const testing::TestParamInfo<LyingPose>& info)
                         { return std::string(info.param.function).substr(6); });

// Lather stays on the pet when it sits down, then the shower shows its water and rinses it off.
TEST_F(HearthlingBathLookTest, TheLatherSitsDownWithThePetAndTheShowerRinsesItOff)
{
    const Frame sitting = Pose("probe_sit", "PROBE-SIT");
    const Frame standing = Pose("probe_stand", "PROBE-STAND");
    const assembled::Box pet = assembled::Outline(standing);
    ASSERT_GT(pet.Width(), 40) << "no pet in the window";

    const std::optional<QRect> bar = StartBath();
    Press(bar, kCleanserCaption);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            Rub(QPoint(pet.left + pet.Width() * (25 + 12 * column) / 100,
                       pet.top + pet.Height() * (35 + 9 * row) / 100));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const assembled::LatherCount onStanding = assembled::CountLather(Grab(), standing);
    Save(Grab(), "lather-standing");
    ASSERT_GT(onStanding.pixels, 150) << "the rubs put too little lather on the pet\n" << client.Log();

    // The pet sits down with its lather: every blob of it stays within the sitting pet's outline.
    Frame sat = Pose("probe_sit", "PROBE-SIT");
    Save(sat, "lather-sitting");
    const assembled::LatherCount onSitting = assembled::CountLather(sat, sitting);
    EXPECT_GT(onSitting.pixels, onStanding.pixels / 3) << "the lather went when the pet sat down";
    EXPECT_LT(onSitting.outside, onSitting.pixels / 20 + 10)
        << onSitting.outside << " of " << onSitting.pixels << " lather pixels stand beside the sitting pet";

    // The shower over the whole pet, row by row: its water shows while it runs.
    Press(bar, kShowerCaption);
    const assembled::Box seated = assembled::Outline(sitting);
    int water = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int y = seated.top; y <= seated.bottom; y += 8)
        {
            // The press lands on the pet (the window takes the pointer only there); the sweep goes on from it.
            int start = seated.left;
            while (start <= seated.right &&
                   !assembled::Covered(sitting.pixels[static_cast<size_t>(y) * sitting.width + start]))
                ++start;
            if (start > seated.right)
                continue;
            x.MoveTo(OnScreen(QPoint(start, y)));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            x.Press(true);
            for (int xAt = start; xAt <= seated.right; xAt += 6)
            {
                x.MoveTo(OnScreen(QPoint(xAt, y)));
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            const Frame running = Grab();
            if (assembled::CountWater(running, sitting) > water)
            {
                water = assembled::CountWater(running, sitting);
                Save(running, "shower-running");
            }
            x.Press(false);
        }
    EXPECT_GT(water, 60) << "the shower's water does not show";
    // The lather's bubbles live on a few seconds after the water took them.
    Frame rinsed;
    assembled::LatherCount left;
    hltest::WaitFor(
        [&] { return (left = assembled::CountLather(rinsed = Grab(), sitting)).pixels <= onSitting.pixels / 2; }, 3500,
        100);
    Save(rinsed, "rinsed");
    EXPECT_LE(left.pixels, onSitting.pixels / 2) << "the shower rinsed off too little lather";

    // A right click on the pet during the bath says why no menu opens, as the tray's menu does for a command.
    ASSERT_TRUE(client.PostPaced(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pet.left + pet.Width() / 2, pet.top + 10)));
    ASSERT_TRUE(client.PostPaced(WM_RBUTTONUP, 0, MAKELPARAM(pet.left + pet.Width() / 2, pet.top + 10)));
    // The message box is the menus' own: the same box the tray menu's commands get during a bath.
    EXPECT_TRUE(hltest::WaitFor([&] { return x.FindWindow(QSize(331, 174)).has_value(); }, 5000))
        << "no message box after the right click";
    Press(bar, kExitCaption);
    EXPECT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kBathBar); }, 5000))
        << "the exit button did not end the bath";
}

/// A window of the test's own on the desktop, around a point of the screen: it tells whether a click there came
/// through to the desktop.
class DesktopWindowAround
{
public:
    explicit DesktopWindowAround(QPoint at) : display_(XOpenDisplay(nullptr))
    {
        if (!display_)
            return;
        const QRect area(at - QPoint(kReach, kReach), QSize(2 * kReach, 2 * kReach));
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), area.x(), area.y(), area.width(),
                                      area.height(), 0, 0, 0x606060);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = area.x();
        hints.y = area.y();
        hints.width = area.width();
        hints.height = area.height();
        XSetWMNormalHints(display_, window_, &hints);
        XSelectInput(display_, window_, ButtonPressMask);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~DesktopWindowAround()
    {
        if (!display_)
            return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    DesktopWindowAround(const DesktopWindowAround&) = delete;
    DesktopWindowAround& operator=(const DesktopWindowAround&) = delete;

    Window Id() const { return window_; }
    /// Whether a press of a button reached the window, waited for (bounded); each press is told once.
    bool Pressed(int timeoutMs)
    {
        XEvent event;
        return display_ &&
               hltest::WaitFor([&] { return XCheckWindowEvent(display_, window_, ButtonPressMask, &event) == True; },
                               timeoutMs);
    }

private:
    static constexpr int kReach = 90;
    Display* display_;
    Window window_ = 0;
};

/// The bath on a desktop as most users have it: a window manager, which raises a window that is pressed, and a
/// compositing manager, under which the pet window's transparent pixels show the desktop and let the pointer
/// through.
class HearthlingShowerTest : public HearthlingBathLookTest
{
protected:
    void SetUp() override
    {
        desktop.emplace();
        if (!desktop->Ready())
            GTEST_SKIP() << "needs an X display";
        HearthlingBathLookTest::SetUp();
    }
    void TearDown() override
    {
        HearthlingBathLookTest::TearDown();
        desktop.reset();
    }
    /// A click on the screen that, through the pet window's transparent corner, reaches the window beneath.
    bool ClickReaches(DesktopWindowAround& beneath, QPoint at)
    {
        x.Click(at);
        return beneath.Pressed(3000);
    }

    std::optional<hltest::DesktopSession> desktop;
};

// The user presses the pet and rubs it with the cleanser, then with the shower: the water shows over a grey and
// over a dark desktop and rinses the lather off, the exit button ends the bath, and all the while the desktop under
// the pet window's empty corner takes the clicks made there.
TEST_F(HearthlingShowerTest, AfterRubbingThePetTheBarRinsesAndEndsTheBathAndTheEmptyCornerStaysTheDesktops)
{
    const Frame standing = Pose("probe_stand", "PROBE-STAND");
    const assembled::Box pet = assembled::Outline(standing);
    ASSERT_GT(pet.Width(), 40) << "no pet in the window";
    const QPoint corner(3, 3);
    ASSERT_FALSE(assembled::Covered(standing.pixels[static_cast<size_t>(corner.y()) * standing.width + corner.x()]));
    DesktopWindowAround beneath(OnScreen(corner));
    ASSERT_TRUE(hltest::WaitFor([&] { return x.Windows().Rect(beneath.Id()).contains(OnScreen(corner)); }, 10000))
        << "the test's window never stood under the pet window's corner";
    EXPECT_TRUE(ClickReaches(beneath, OnScreen(corner))) << "before the bath the corner is not the desktop's";

    // Lather on the flank, where the rubs press the pet (the window manager raises the pressed pet window above
    // the bar, which overlaps its bottom).
    const std::optional<QRect> bar = StartBath();
    Press(bar, kCleanserCaption);
    std::vector<QPoint> spots;
    for (int column = 0; column < 3; ++column)
        spots.emplace_back(pet.left + pet.Width() * (35 + 12 * column) / 100, pet.top + pet.Height() * 45 / 100);
    for (const QPoint& spot : spots)
        Rub(spot);
    const int lathered = MostLather(standing, 150, 3000);
    const Frame latheredFrame = Grab();
    Save(standing, "standing");
    Save(latheredFrame, "pressed-lathered");
    ASSERT_GT(lathered, 150) << "the rubs put too little lather on the pet\n" << client.Log();
    // What the shower has to take is measured by the blobs' insides: once the pet is clean, sparkles come up
    // around it, and their near-white cores would count as lather left.
    const int latherInside = assembled::CountLatherInside(latheredFrame, standing);
    EXPECT_TRUE(ClickReaches(beneath, OnScreen(corner))) << "during the bath the pet window took the click beside it";

    // The shower, pressed on the lather and rubbed just above it, where its water runs down over the lather and
    // takes it: the water shows on any desktop while it runs. The water goes where the client sees the pointer,
    // and a busy client sees only some of the moves, so lather that a pass left gets another (a few at most).
    Press(bar, kShowerCaption);
    int onGrey = 0, onDark = 0;
    Frame rinsed;
    int left = latherInside;
    for (int pass = 0; pass < 3 && left > latherInside / 4; ++pass)
    {
        for (const QPoint& spot : spots)
            Rub(
                spot, 10,
                [&]
                {
                    const Frame running = Grab();
                    const int grey = assembled::CountWaterOver(running, standing, 128);
                    if (grey > onGrey)
                        Save(running, "shower-running");
                    onGrey = std::max(onGrey, grey);
                    onDark = std::max(onDark, assembled::CountWaterOver(running, standing, 24));
                },
                10);
        hltest::WaitFor(
            [&] { return (left = assembled::CountLatherInside(rinsed = Grab(), standing)) <= latherInside / 4; }, 5000,
            100);
    }
    EXPECT_GT(onGrey, 150) << "the water hardly shows on a grey desktop";
    EXPECT_GT(onDark, 150) << "the water hardly shows on a dark desktop";
    Save(rinsed, "pressed-rinsed");
    std::cout << "water pixels over grey " << onGrey << ", over dark " << onDark << "; lather " << lathered
              << " (inside the blobs " << latherInside << "), left inside after the shower " << left << std::endl;
    EXPECT_LE(left, latherInside / 4) << "the shower left " << left << " of " << latherInside
                                      << " pixels inside the lather's blobs";

    // The exit button ends the bath: the bar goes, and the corner is still the desktop's.
    Press(bar, kExitCaption);
    EXPECT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kBathBar); }, 5000))
        << "the exit button did not end the bath";
    EXPECT_TRUE(ClickReaches(beneath, OnScreen(corner))) << "after the bath the pet window took the click beside it";
}
} // namespace

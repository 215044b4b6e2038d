// The user guide and the keys on the pet, played as a user does it on the assembled client logged in to the
// stand-in pet server, on a desktop of its own (openbox and a compositor): the first-steps task to its end
// with the pointer, a click that hands the pet the keys (the arrows turn it, Esc gives up the task and its
// message), the shortcut bar under the pet, do-not-disturb taking everything of the pet off the desktop, a task
// that runs out of steps, and patterns that would backtrack for seconds while the frames go on.
//
// GoogleTest before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

#include "app/menu/MenuCommandIds.h"
#include "platform/PetWindowNames.h"
#include "platform/tetherline/PetMessage.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/ClientXDriver.h"
#include "testsupport/DesktopSession.h"

#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kWaitMs = 20000;
constexpr int kExitWaitMs = 40000;
// The client's windows, by their size: the artwork plus one pixel.
const QSize kAskBubble(66, 92);
const QSize kGuideMessage(211, 154);
const QSize kShortcutBar(131, 23);
const QSize kMessageBox(331, 174);
const QSize kSettings(331, 331);
// Buttons: the guide message's OK, the shortcut bar's "主食", the message box's OK (of OK and cancel).
const QPoint kGuideMessageOk(88 + 22, 118 + 10);
const QPoint kStapleFood(3 + 10, 1 + 10);
const QPoint kBoxOk(73 + 31, 134 + 10);

/// The viewable windows of the process larger than an icon (the tray icon is the only small one).
std::vector<Window> WindowsOf(hltest::XWindowTree& windows, pid_t pid)
{
    return windows.FindAll([&](Window w, const XWindowAttributes& a)
                           { return a.width > 48 && a.height > 48 && windows.Pid(w) == pid; });
}

/// Whether the keyboard goes to the pet window.
bool PetHasFocus(hltest::XWindowTree& windows)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(windows.XDisplay(), &focus, &revert);
    return focus != None && focus != PointerRoot && windows.Instance(focus) == hl::PetWindow::kClassName;
}

/// How long the client's frames may be apart: SIGUSR1 asks the client for its frame counts, which the next
/// frame writes; the time from the signal to the line is at most the gap between two frames. Asks every 50 ms
/// on a thread of its own (the client's log is only read there).
class FrameGapProbe
{
public:
    explicit FrameGapProbe(AssembledClient& client) : client_(client), thread_([this] { Run(); }) {}
    ~FrameGapProbe() { Stop(); }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    long LongestMs() const { return longestMs_; }
    int Answers() const { return answers_; }

private:
    void Run()
    {
        constexpr const char* kCountLine = "frames still (not drawn)";
        while (!stop_)
        {
            const int before = client_.CountInLog(kCountLine);
            const auto sent = std::chrono::steady_clock::now();
            client_.Signal(SIGUSR1);
            hltest::WaitFor([&] { return stop_ || client_.CountInLog(kCountLine) > before; }, 60000, 5);
            if (stop_)
                break;
            const long ms = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count());
            longestMs_ = std::max<long>(longestMs_, ms);
            ++answers_;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    AssembledClient& client_;
    std::atomic<bool> stop_{false};
    std::atomic<long> longestMs_{0};
    std::atomic<int> answers_{0};
    std::thread thread_;
};

PetMessage GuideTask(const std::string& title, const std::string& lua)
{
    auto message = std::make_unique<PetMessage>();
    message->type = PetMessage::kGuideTask;
    std::strncpy(message->title, title.c_str(), sizeof message->title - 1);
    std::strncpy(message->body, lua.c_str(), sizeof message->body - 1);
    return *message;
}

// The pet stands still in its one posture, and says which way it faces when asked (URL event "GuideDir").
const char* const kStillPetScript = R"(
function LoadStateTransitOdds(odds)
    odds:InsertState("c_Stand", 0.3)
    odds:InsertTransition("c_Stand", "c_Stand", 1)
end
function event_GuideDir(dog)
    local d = dog:GetDogDirection()
    print(string.format("GUIDE-DIR %.2f %.2f %.2f", d.x, d.y, d.z))
    io.stdout:flush()
end
)";

// Starts the client; a skip or a failure of the start ends the test.
#define BEGIN()                                                                                                        \
    Begin();                                                                                                           \
    if (IsSkipped() || HasFatalFailure())                                                                              \
    return

class HearthlingGuideTest : public ::testing::Test
{
protected:
    void Begin()
    {
        try
        {
            server_ = std::make_unique<AssembledPetServer>();
        }
        catch (const std::exception& e)
        {
            FAIL() << "no pet server: " << e.what();
        }
        AssembledClient::Options options;
        options.server = server_.get();
        client_ = std::make_unique<AssembledClient>(options);
        if (!client_->Usable())
            GTEST_SKIP() << client_->SkipReason();
        ASSERT_TRUE(desktop_.Ready() && x_.Ready());
        client_->AddScript("zz_guide_test.lua", kStillPetScript);
        ASSERT_TRUE(client_->Start());
        ASSERT_TRUE(client_->WaitForWindow()) << client_->Log();
        // The console is asked for before the login's end, so that a login that does not come says why in the
        // log; a box the login put up holds the frames and with them the console's command, and shows among the
        // window titles instead.
        client_->PostUrl("tumblekin://doaction/id=97&open=1");
        ASSERT_TRUE(server_->WaitForLogin()) << testing::PrintToString(AssembledClient::WindowTitles()) << "\n"
                                             << client_->Log();
        ASSERT_TRUE(client_->ShowConsole());
        ASSERT_TRUE(pet_ = x_.WaitForPetWindow(kWaitMs)) << "no pet window\n" << client_->Log();
        // Logged in, the window takes its configured size on the first frame; wait until it stands still.
        const auto still = hltest::WaitUntilStill([&] { return mouse_.FindPetWindow(); }, kWaitMs, 1, 300,
                                                  [](const std::optional<QRect>& r) { return r && r->width() > 50; });
        const std::optional<QRect> rect = still ? *still : mouse_.FindPetWindow();
        ASSERT_TRUE(rect) << "no pet window";
        petRect_ = *rect;
    }
    void EndClient()
    {
        ASSERT_TRUE(client_->Close());
        const AssembledClient::Exit exit = client_->WaitForExit(kExitWaitMs);
        EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client_->Log();
        EXPECT_FALSE(client_->CrashReportWritten());
    }
    bool Reported(const std::string& code, const std::string& title) const
    {
        const auto texts = server_->Server().Texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) {
                               return t.rfind(code + " ", 0) == 0 && t.size() > title.size() &&
                                      t.substr(t.size() - title.size()) == title;
                           });
    }
    /// A point on the pet's body: the middle of the pet window.
    QPoint OnPet() const { return petRect_.center(); }
    /// The cursor comes over the pet and moves a little there, as a hand on a mouse does.
    void RestOnPet()
    {
        for (int i = 0; i < 6; ++i)
        {
            mouse_.MoveTo(OnPet() + QPoint(i % 3 - 1, i % 2));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    }
    void DoubleClickPet()
    {
        mouse_.MoveTo(OnPet());
        for (int i = 0; i < 2; ++i)
        {
            mouse_.Press(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            mouse_.Press(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    }
    /// Which way the pet faces (degrees about its upright axis), as its script tells it.
    std::optional<double> Facing()
    {
        const int before = client_->CountInLog("GUIDE-DIR ");
        if (!client_->PostUrl("tumblekin://EVENT/GuideDir/") || !client_->WaitForCount("GUIDE-DIR ", before + 1, 5000))
            return std::nullopt;
        const std::string log = client_->Log();
        std::string last;
        const std::regex line("GUIDE-DIR (\\S+) (\\S+) (\\S+)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
            last = (*it)[2];
        return last.empty() ? std::nullopt : std::optional<double>(std::stod(last));
    }

    hltest::DesktopSession desktop_;
    uitest::ClientXDriver mouse_;
    hltest::XWindowTree& x_ = mouse_.Windows();
    std::unique_ptr<AssembledPetServer> server_;
    std::unique_ptr<AssembledClient> client_;
    std::optional<Window> pet_;
    QRect petRect_;
};

TEST_F(HearthlingGuideTest, FirstStepsTaskPlaysToItsEndWithThePointer)
{
    BEGIN();
    std::ifstream in(HL_FIRST_STEPS_TASK);
    ASSERT_TRUE(in) << HL_FIRST_STEPS_TASK;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server_->Server().PushMessages({GuideTask("First steps", text)});

    // Start: the ask bubble, answered by a click.
    const auto ask = x_.WaitFor(x_.Sized(kAskBubble, false), 30000);
    ASSERT_TRUE(ask) << "the task did not start\n" << client_->Log();
    mouse_.Click(x_.Rect(*ask).center());
    ASSERT_TRUE(x_.WaitGone(x_.Sized(kAskBubble, false), kWaitMs));

    // The first message stays open while the user double-clicks the pet.
    ASSERT_TRUE(x_.WaitFor(x_.Sized(kGuideMessage), kWaitMs)) << "no first message";
    DoubleClickPet();

    // The second message asks to rest the cursor on the pet, where it already is after the double click: it
    // stays still, and the shortcut bar comes up under the pet.
    std::optional<Window> bar = x_.WaitFor(x_.Sized(kShortcutBar), kWaitMs);
    ASSERT_TRUE(bar) << "the cursor resting on the pet brought no shortcut bar\n" << client_->Log();

    // The flashing "主食" is the awaited click; the task reports itself finished.
    bool reported = false;
    for (int attempt = 0; attempt < 5 && !reported; ++attempt)
    {
        RestOnPet();
        bar = x_.WaitFor(x_.Sized(kShortcutBar), 3000);
        ASSERT_TRUE(bar) << "the bar went away";
        mouse_.Click(x_.Rect(*bar).topLeft() + kStapleFood);
        reported = hltest::WaitFor([&] { return Reported("12", "First steps"); }, 3000);
    }
    EXPECT_TRUE(reported) << "the task was not reported finished\n" << client_->Log();
    EXPECT_FALSE(Reported("13", "First steps"));
    // Its last words show.
    EXPECT_TRUE(x_.WaitFor(x_.Sized(kGuideMessage), 5000));
    EndClient();
}

TEST_F(HearthlingGuideTest, ClickOnThePetHandsItTheArrowKeys)
{
    BEGIN();
    // The cursor comes over the pet first: the shortcut bar comes up (and with it the pet window on top).
    std::optional<Window> bar;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            RestOnPet();
            return (bar = x_.Find(x_.Sized(kShortcutBar))).has_value();
        },
        kWaitMs));
    EXPECT_TRUE(x_.StackedAbove(*pet_, *bar) || x_.StackedAbove(x_.PetWindow().value_or(0), *bar))
        << "the shortcut bar did not put the pet window on top";
    const std::optional<double> before = Facing();
    ASSERT_TRUE(before) << client_->Log();

    // The click asks the window manager for the keyboard; a hand on the keys waits until it has it.
    mouse_.Click(OnPet());
    ASSERT_TRUE(hltest::WaitFor([&] { return PetHasFocus(x_); }, kWaitMs))
        << "the click did not hand the pet the keyboard";
    // One press turns the pet by 10 radians a second times the last frame's time (at least a frame's 30 ms
    // sleep): some 17 degrees or more. A loaded machine's long frame turns it further, by any angle, so one
    // press is looked at, not many that could add up to a whole turn. The facing is asked for again until the
    // client has taken the key.
    mouse_.Key(XK_Right);
    double turned = 0;
    std::optional<double> after;
    hltest::WaitFor(
        [&]
        {
            after = Facing();
            if (after)
            {
                turned = std::fabs(*after - *before);
                turned = std::min(turned, 360.0 - turned);
            }
            return turned > 2.0;
        },
        10000);
    ASSERT_TRUE(after) << client_->Log();
    EXPECT_GT(turned, 2.0) << "the arrow key did not turn the pet: " << *before << " -> " << *after;
    EndClient();
}

TEST_F(HearthlingGuideTest, EscapeAfterAClickOnThePetGivesUpTheTaskAndItsMessage)
{
    BEGIN();
    // A task that shows its message and waits for a double click keeps the guide running.
    server_->Server().PushMessages(
        {GuideTask("Keys", "task = { \"ShowMessage('<p>双击你的狗狗</p>')\", 'PetDoubleClick()' }")});
    ASSERT_TRUE(x_.WaitFor(x_.Sized(kGuideMessage), kWaitMs)) << "no task message\n" << client_->Log();
    RestOnPet();
    mouse_.Click(OnPet());
    mouse_.Key(XK_Escape);
    const auto box = x_.WaitFor(x_.Sized(kMessageBox), 10000);
    ASSERT_TRUE(box) << "Esc asked nothing\n" << client_->Log();
    // Confirmed: the task is given up, and its message goes with it.
    mouse_.Click(x_.Rect(*box).topLeft() + kBoxOk);
    EXPECT_TRUE(hltest::WaitFor([&] { return Reported("13", "Keys"); }, kWaitMs)) << client_->Log();
    EXPECT_TRUE(x_.WaitGone(x_.Sized(kGuideMessage), kWaitMs)) << "the abandoned task's message stays";
    EndClient();
}

TEST_F(HearthlingGuideTest, DoNotDisturbTakesThePetAndItsShortcutBarOffTheDesktop)
{
    BEGIN();
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            RestOnPet();
            return x_.Find(x_.Sized(kShortcutBar)).has_value();
        },
        kWaitMs));
    // The tray menu's "免打扰", while the cursor stays on the bar.
    mouse_.MoveTo(x_.Rect(x_.Find(x_.Sized(kShortcutBar)).value_or(0)).center());
    ASSERT_TRUE(client_->Post(WM_COMMAND, MenuCmd::DoNotDisturb));
    std::vector<Window> left;
    EXPECT_TRUE(hltest::WaitFor([&] { return (left = WindowsOf(x_, client_->Pid())).empty(); }, kWaitMs))
        << left.size() << " windows of the client still mapped, the first " << x_.Rect(left.front()).width() << "x"
        << x_.Rect(left.front()).height();

    // "正常" brings the pet back.
    ASSERT_TRUE(client_->Post(WM_COMMAND, MenuCmd::DisturbNormal));
    EXPECT_TRUE(x_.WaitForPetWindow(kWaitMs)) << "the pet stays away";
    EndClient();
}

TEST_F(HearthlingGuideTest, TaskThatRunsOutOfStepsEndsAsAbandonedAndTheNextOneRuns)
{
    BEGIN();
    server_->Server().PushMessages({GuideTask("Unknown", "task = { 'NoSuchStep()' }")});
    EXPECT_TRUE(hltest::WaitFor([&] { return Reported("13", "Unknown"); }, kWaitMs)) << client_->Log();
    // The warning about the unknown step is put away by the user.
    client_->CloseWindowTitled("宝贝提示", 5000);
    server_->Server().PushMessages({GuideTask("Plain", "task = { \"Finish('<p>ok</p>')\" }")});
    EXPECT_TRUE(hltest::WaitFor([&] { return Reported("12", "Plain"); }, kWaitMs)) << client_->Log();
    // Menu commands work again: the settings open.
    ASSERT_TRUE(client_->Post(WM_COMMAND, MenuCmd::Settings));
    EXPECT_TRUE(x_.WaitFor(x_.Sized(kSettings), 10000)) << "the settings did not open";
    EndClient();
}

TEST_F(HearthlingGuideTest, CostlyPatternsInATaskAreAnsweredWhileTheFramesGoOn)
{
    BEGIN();
    FrameGapProbe probe(*client_);
    ASSERT_TRUE(hltest::WaitFor([&] { return probe.Answers() >= 5; }, kWaitMs)) << "the client tells no frame counts";
    const struct
    {
        const char* title;
        const char* text;
    } tasks[] = {
        {"Greedy", "task = { string.find(string.rep('a', 100000) .. 'b', 'a*$') }"},
        {"Lazy", "task = { (string.gsub(string.rep('a', 60000) .. 'b', '(a-)$', 'x')) }"},
    };
    for (const auto& task : tasks)
    {
        server_->Server().PushMessages({GuideTask(task.title, task.text)});
        EXPECT_TRUE(hltest::WaitFor([&] { return Reported("13", task.title); }, kWaitMs)) << client_->Log();
        client_->CloseWindowTitled("WARNING", 5000);
    }
    const int answers = probe.Answers();
    EXPECT_TRUE(hltest::WaitFor([&] { return probe.Answers() > answers + 3; }, kWaitMs));
    probe.Stop();
    std::cout << "longest frame gap " << probe.LongestMs() << " ms" << std::endl;
    // Each match was cut short by its step budget (a small part of a second of the processor), not by the
    // task's time limit (half a second of it) and not left to run its course (many seconds). Those are told
    // apart by the reason given, which does not depend on how busy the machine is; the frames' gap, measured
    // on the wall clock, only has to rule out a frame held for seconds: with four clients on two cores a
    // frame around a bounded match already took half a second.
    EXPECT_GE(client_->CountInLog("pattern too costly"), 2) << client_->Log();
    EXPECT_EQ(client_->CountInLog("exceeds its time limit"), 0) << client_->Log();
    EXPECT_LT(probe.LongestMs(), 2000) << "a frame was held for " << probe.LongestMs() << " ms";
    EndClient();
}
} // namespace

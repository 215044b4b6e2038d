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

/// The client's windows as the X server and the window manager know them.
class GuideDesktop
{
public:
    GuideDesktop() : display_(tree_.XDisplay()) {}
    bool Ready() const { return display_ != nullptr; }

    struct Found
    {
        Window id = 0;
        QRect rect;
    };

    /// A viewable window of this size (titled "翻滚仔" unless `titled` is false).
    std::optional<Found> Find(QSize size, bool titled = true)
    {
        return FindIf(
            [&](Window w, const XWindowAttributes& a)
            {
                return a.width == size.width() && a.height == size.height() &&
                       (!titled || tree_.Title(w) == hl::PetWindow::kTitle);
            });
    }
    std::optional<Found> WaitFor(QSize size, int timeoutMs = kWaitMs, bool titled = true)
    {
        std::optional<Found> found;
        hltest::WaitFor([&] { return (found = Find(size, titled)).has_value(); }, timeoutMs);
        return found;
    }
    bool WaitGone(QSize size, int timeoutMs = kWaitMs, bool titled = true)
    {
        return hltest::WaitFor([&] { return !Find(size, titled).has_value(); }, timeoutMs);
    }
    /// The pet window, by its class.
    std::optional<Found> Pet()
    {
        return FindIf([&](Window w, const XWindowAttributes& a)
                      { return a.width > 50 && tree_.Class(w) == hltest::XWindowTree::PetClass(); });
    }
    /// The viewable windows of the process larger than an icon (the tray icon is the only small one).
    std::vector<Found> WindowsOf(pid_t pid)
    {
        std::vector<Found> found;
        for (const Window w : tree_.FindAll([&](Window w, const XWindowAttributes& a)
                                            { return a.width > 48 && a.height > 48 && tree_.Pid(w) == pid; }))
            found.push_back(Found{w, tree_.Rect(w)});
        return found;
    }
    /// Whether the keyboard goes to the pet window.
    bool PetHasFocus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus != None && focus != PointerRoot && tree_.Instance(focus) == hl::PetWindow::kClassName;
    }
    /// Whether the window manager stacks `upper` above `lower` (its list runs from the bottom up).
    bool StackedAbove(Window upper, Window lower)
    {
        const std::vector<Window> order = Stacking();
        const auto u = std::find(order.begin(), order.end(), upper);
        const auto l = std::find(order.begin(), order.end(), lower);
        return u != order.end() && l != order.end() && u > l;
    }
    Display* Get() const { return display_; }

private:
    template <class Pred> std::optional<Found> FindIf(const Pred& pred)
    {
        const std::optional<Window> found = tree_.Find(pred);
        if (!found)
            return std::nullopt;
        return Found{*found, tree_.Rect(*found)};
    }
    std::vector<Window> Stacking()
    {
        std::vector<Window> order;
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_),
                               XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", False), 0, 4096, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success &&
            data)
        {
            const auto* windows = reinterpret_cast<const unsigned long*>(data);
            order.assign(windows, windows + count);
        }
        if (data)
            XFree(data);
        return order;
    }
    hltest::XWindowTree tree_;
    Display* display_;
};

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
            while (!stop_ && client_.CountInLog(kCountLine) <= before &&
                   std::chrono::steady_clock::now() - sent < std::chrono::seconds(60))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
        ASSERT_TRUE(server_->WaitForLogin()) << client_->Log();
        ASSERT_TRUE(client_->ShowConsole());
        ASSERT_TRUE(hltest::WaitFor([&] { return (pet_ = x_.Pet()).has_value(); }, kWaitMs))
            << "no pet window\n"
            << client_->Log();
        // Logged in, the window takes its configured size on the first frame; wait until it stands still.
        std::optional<GuideDesktop::Found> last;
        hltest::WaitFor(
            [&]
            {
                last = pet_;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                pet_ = x_.Pet();
                return pet_ && last && pet_->rect == last->rect;
            },
            kWaitMs);
        ASSERT_TRUE(pet_);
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
    bool WaitReported(const std::string& code, const std::string& title, int timeoutMs = kWaitMs) const
    {
        return hltest::WaitFor([&] { return Reported(code, title); }, timeoutMs);
    }
    /// A point on the pet's body: the middle of the pet window.
    QPoint OnPet() const { return pet_->rect.center(); }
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
    GuideDesktop x_;
    uitest::ClientXDriver mouse_;
    std::unique_ptr<AssembledPetServer> server_;
    std::unique_ptr<AssembledClient> client_;
    std::optional<GuideDesktop::Found> pet_;
};

TEST_F(HearthlingGuideTest, FirstStepsTaskPlaysToItsEndWithThePointer)
{
    BEGIN();
    std::ifstream in(HL_FIRST_STEPS_TASK);
    ASSERT_TRUE(in) << HL_FIRST_STEPS_TASK;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server_->Server().PushMessages({GuideTask("First steps", text)});

    // Start: the ask bubble, answered by a click.
    const auto ask = x_.WaitFor(kAskBubble, 30000, false);
    ASSERT_TRUE(ask) << "the task did not start\n" << client_->Log();
    mouse_.Click(ask->rect.center());
    ASSERT_TRUE(x_.WaitGone(kAskBubble, kWaitMs, false));

    // The first message stays open while the user double-clicks the pet.
    ASSERT_TRUE(x_.WaitFor(kGuideMessage)) << "no first message";
    DoubleClickPet();

    // The second message asks to rest the cursor on the pet, where it already is after the double click: it
    // stays still, and the shortcut bar comes up under the pet.
    std::optional<GuideDesktop::Found> bar = x_.WaitFor(kShortcutBar, kWaitMs);
    ASSERT_TRUE(bar) << "the cursor resting on the pet brought no shortcut bar\n" << client_->Log();

    // The flashing "主食" is the awaited click; the task reports itself finished.
    bool reported = false;
    for (int attempt = 0; attempt < 5 && !reported; ++attempt)
    {
        RestOnPet();
        bar = x_.WaitFor(kShortcutBar, 3000);
        ASSERT_TRUE(bar) << "the bar went away";
        mouse_.Click(bar->rect.topLeft() + kStapleFood);
        reported = WaitReported("12", "First steps", 3000);
    }
    EXPECT_TRUE(reported) << "the task was not reported finished\n" << client_->Log();
    EXPECT_FALSE(Reported("13", "First steps"));
    // Its last words show.
    EXPECT_TRUE(x_.WaitFor(kGuideMessage, 5000));
    EndClient();
}

TEST_F(HearthlingGuideTest, ClickOnThePetHandsItTheArrowKeys)
{
    BEGIN();
    // The cursor comes over the pet first: the shortcut bar comes up (and with it the pet window on top).
    std::optional<GuideDesktop::Found> bar;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            RestOnPet();
            return (bar = x_.Find(kShortcutBar)).has_value();
        },
        kWaitMs));
    EXPECT_TRUE(x_.StackedAbove(pet_->id, bar->id) || x_.StackedAbove(x_.Pet()->id, bar->id))
        << "the shortcut bar did not put the pet window on top";
    const std::optional<double> before = Facing();
    ASSERT_TRUE(before) << client_->Log();

    // The click asks the window manager for the keyboard; a hand on the keys waits until it has it.
    mouse_.Click(OnPet());
    ASSERT_TRUE(hltest::WaitFor([&] { return x_.PetHasFocus(); }, kWaitMs))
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
    ASSERT_TRUE(x_.WaitFor(kGuideMessage)) << "no task message\n" << client_->Log();
    RestOnPet();
    mouse_.Click(OnPet());
    mouse_.Key(XK_Escape);
    const auto box = x_.WaitFor(kMessageBox, 10000);
    ASSERT_TRUE(box) << "Esc asked nothing\n" << client_->Log();
    // Confirmed: the task is given up, and its message goes with it.
    mouse_.Click(box->rect.topLeft() + kBoxOk);
    EXPECT_TRUE(WaitReported("13", "Keys")) << client_->Log();
    EXPECT_TRUE(x_.WaitGone(kGuideMessage)) << "the abandoned task's message stays";
    EndClient();
}

TEST_F(HearthlingGuideTest, DoNotDisturbTakesThePetAndItsShortcutBarOffTheDesktop)
{
    BEGIN();
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            RestOnPet();
            return x_.Find(kShortcutBar).has_value();
        },
        kWaitMs));
    // The tray menu's "免打扰", while the cursor stays on the bar.
    mouse_.MoveTo(x_.Find(kShortcutBar)->rect.center());
    ASSERT_TRUE(client_->Post(WM_COMMAND, MenuCmd::DoNotDisturb));
    std::vector<GuideDesktop::Found> left;
    EXPECT_TRUE(hltest::WaitFor([&] { return (left = x_.WindowsOf(client_->Pid())).empty(); }, kWaitMs))
        << left.size() << " windows of the client still mapped, the first " << left.front().rect.width() << "x"
        << left.front().rect.height();

    // "正常" brings the pet back.
    ASSERT_TRUE(client_->Post(WM_COMMAND, MenuCmd::DisturbNormal));
    EXPECT_TRUE(hltest::WaitFor([&] { return x_.Pet().has_value(); }, kWaitMs)) << "the pet stays away";
    EndClient();
}

TEST_F(HearthlingGuideTest, TaskThatRunsOutOfStepsEndsAsAbandonedAndTheNextOneRuns)
{
    BEGIN();
    server_->Server().PushMessages({GuideTask("Unknown", "task = { 'NoSuchStep()' }")});
    EXPECT_TRUE(WaitReported("13", "Unknown")) << client_->Log();
    // The warning about the unknown step is put away by the user.
    client_->CloseWindowTitled("宝贝提示", 5000);
    server_->Server().PushMessages({GuideTask("Plain", "task = { \"Finish('<p>ok</p>')\" }")});
    EXPECT_TRUE(WaitReported("12", "Plain")) << client_->Log();
    // Menu commands work again: the settings open.
    ASSERT_TRUE(client_->Post(WM_COMMAND, MenuCmd::Settings));
    EXPECT_TRUE(x_.WaitFor(kSettings, 10000)) << "the settings did not open";
    EndClient();
}

TEST_F(HearthlingGuideTest, CostlyPatternsInATaskAreAnsweredWhileTheFramesGoOn)
{
    BEGIN();
    FrameGapProbe probe(*client_);
    ASSERT_TRUE(hltest::WaitFor([&] { return probe.Answers() >= 5; }, kWaitMs))
        << "the client tells no frame counts";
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
        EXPECT_TRUE(WaitReported("13", task.title)) << client_->Log();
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

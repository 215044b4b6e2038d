/*
 * Drives HLFrameListener one frame at a time, with a recording fake behind every service it calls,
 * and checks what each frame did and in what order. Every fake appends a string to one shared
 * journal, so a test can compare the sequence across services. The fixture keeps raw pointers to
 * the fakes it hands over, so tests can still flip their flags after the listener owns them. A
 * small Ogre scene gives the listener nodes to show and hide, and the bus always holds one pending
 * message so that each dispatch is journaled. The clock only moves when asked to sleep, which
 * makes the watchdog, back-off and exit-wait timings exact.
 */
#include "app/frame/HLFrameListener.h"
#include "platform/PetWindowNames.h"
#include "testsupport/OgreTestRoot.h"
#include "testsupport/TempFolder.h"

#include "app/settings/CSystemSetting.h"
#include "bus/BaseAction.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/Clock.h"
#include "platform/Mailslot.h"
#include "platform/Services.h"
#include "presentation/CPetWidget.h"
#include "presentation/CPetWidgetManager.h"

#include <OGRE/OgreLight.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Recording fakes of the services the frame listener drives. Each writes what it was asked to do into
// one shared journal, so that a test sees the order across services.
namespace frametest
{
using Journal = std::vector<std::string>;

// Time stands still unless sleepMs is called, so elapsed time in a test is the sum of the sleeps
// the listener requested plus any jumps a test makes to now directly.
class JournalClock : public hl::IClock
{
public:
    explicit JournalClock(Journal& journal) : journal_(journal) {}
    std::uint32_t nowMs() override { return now; }
    void sleepMs(std::uint32_t ms) override
    {
        journal_.push_back("sleep " + std::to_string(ms));
        // Advancing here lets a loop of sleeping frames reach a deadline measured on this clock;
        // without it the bounded exit wait below could never run out.
        now += ms;
    }
    std::int64_t unixTime() override { return 0; }
    // Starts far above zero so a test can set the last activity up to 300001 ms in the past
    // without unsigned wrap-around.
    std::uint32_t now = 1000000;

private:
    Journal& journal_;
};

// Journals the three plugin phases so a test sees where the listener places them around its other
// steps.
class FakePlugins : public IFramePlugins
{
public:
    explicit FakePlugins(Journal& j) : j_(j) {}
    void PreUpdate(float) override { j_.push_back("plugins.pre"); }
    void Update(float) override { j_.push_back("plugins.update"); }
    void PostUpdate(float) override { j_.push_back("plugins.post"); }

private:
    Journal& j_;
};

class FakeService : public IFrameService
{
public:
    FakeService(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}
    void Update(const Ogre::FrameEvent&) override { j_.push_back(name_); }

private:
    Journal& j_;
    std::string name_;
};

// The public fields let a test change connection state, login, activity time and results between
// frames; probes, initializations, logouts and state changes are journaled, while login-state
// updates are only counted.
class FakeNetwork : public IFrameNetwork
{
public:
    explicit FakeNetwork(Journal& j) : j_(j) {}
    void PumpConnectionEvents() override { j_.push_back("net.pump"); }
    int GetConnectionState() override { return state; }
    void SetConnectionState(int s) override
    {
        j_.push_back("net.state " + std::to_string(s));
        state = s;
    }
    std::uint32_t GetLastActivityTime() override { return lastActivity; }
    int isLogin_async() override
    {
        j_.push_back("net.probe");
        return probeResult;
    }
    int Initialize() override
    {
        j_.push_back("net.initialize");
        return initializeResult;
    }
    void UpdateLoginState() override { ++loginStateUpdates; }
    bool IsLoggedIn() override { return loggedIn; }
    int Logout() override
    {
        j_.push_back("net.logout");
        return 0;
    }

    int state = 0;
    bool loggedIn = false;
    std::uint32_t lastActivity = 0;
    // A probe result of 0 is what the watchdog cases use for a probe that finds the connection
    // gone.
    int probeResult = 1;
    // Keeps every reconnection attempt failing until a test sets another result.
    int initializeResult = kNotReconnectedYet;
    int loginStateUpdates = 0;

private:
    Journal& j_;
};

class FakeGuide : public IFrameGuide
{
public:
    explicit FakeGuide(Journal& j) : j_(j) {}
    bool IsRunning() override { return running; }
    void UpdateTasks() override { j_.push_back("guide.update"); }
    bool running = false;

private:
    Journal& j_;
};

class FakeToys : public IFrameToys
{
public:
    explicit FakeToys(Journal& j) : j_(j) {}
    bool HasActiveToy() override { return active; }
    // The return value asks for the wide window; the second test shows that a frame getting true
    // skips the pet tick.
    bool Update(float) override
    {
        j_.push_back("toys.update");
        return wideWindow;
    }
    void StopToy() override { j_.push_back("toys.stop"); }
    void TireToy() override { j_.push_back("toys.tire"); }
    void HoldPetInView() override { j_.push_back("toys.hold"); }
    bool active = false;
    bool wideWindow = false;

private:
    Journal& j_;
};

class FakePet : public IFramePet
{
public:
    explicit FakePet(Journal& j) : j_(j) {}
    void Tick(float) override
    {
        j_.push_back("pet.tick");
        ++ticks;
    }
    // Defaults to finished, so no goodbye holds the loop on exit unless a test clears it.
    bool IsSequenceFinished() override { return finished; }
    void CallScript(const std::string& function) override { j_.push_back("pet.script " + function); }
    bool finished = true;
    int ticks = 0;

private:
    Journal& j_;
};

class FakeAnimation : public IPetAnimation
{
public:
    explicit FakeAnimation(Journal& j) : j_(j) {}
    void AddTime(float) override { j_.push_back("animation"); }

private:
    Journal& j_;
};

class FakeUi : public IFrameUi
{
public:
    explicit FakeUi(Journal& j) : j_(j) {}
    void ShowLoginDialog() override { j_.push_back("ui.showLogin"); }
    void HideMainMenu() override { j_.push_back("ui.hideMainMenu"); }
    void HideLoginToTray() override { j_.push_back("ui.loginToTray"); }
    void PlaceAskAbovePet() override { j_.push_back("ui.placeAsk"); }
    void HidePetBars() override { j_.push_back("ui.hidePetBars"); }
    // Always reports success; the force flag is journaled as 1 or 0.
    bool PlaceShapeMessageAbovePet(bool force) override
    {
        j_.push_back(std::string("ui.placeShape ") + (force ? "1" : "0"));
        return true;
    }

private:
    Journal& j_;
};

// Keeps both rectangles in memory: a 640x480 window on a 1920x1080 desktop until a test or the
// listener changes them.
class FakeWindowHost : public IPetWindowHost
{
public:
    explicit FakeWindowHost(Journal& j) : j_(j) {}
    RECT WindowRect() override { return window; }
    RECT DesktopRect() override { return desktop; }
    void Move(int left, int top) override
    {
        j_.push_back("window.move " + std::to_string(left) + "," + std::to_string(top));
        // Right and bottom shift by the same offset so the size is kept, e.g. 640x480 moved to
        // 986,517 becomes {986,517,1626,997}.
        window.right += left - window.left;
        window.bottom += top - window.top;
        window.left = left;
        window.top = top;
    }
    void Resize(int width, int height) override
    {
        j_.push_back("window.resize " + std::to_string(width) + "x" + std::to_string(height));
        // Resizing keeps the top-left corner fixed.
        window.right = window.left + width;
        window.bottom = window.top + height;
    }
    void SetTopmost(bool topmost) override { j_.push_back(std::string("window.topmost ") + (topmost ? "1" : "0")); }
    void SetShown(bool shown) override { j_.push_back(std::string("window.shown ") + (shown ? "1" : "0")); }
    RECT window{0, 0, 640, 480};
    RECT desktop{0, 0, 1920, 1080};

private:
    Journal& j_;
};

/// Notes each dispatch; takes nothing out of the queue, so the test can read what was posted.
class DispatchRecorder : public BaseAction
{
public:
    explicit DispatchRecorder(Journal& j) : j_(j) {}
    // Because nothing is ever taken out, the message posted in SetUp stays queued and every later
    // frame still has something to dispatch.
    void ProcessMessages(CMessageSystem*) override { j_.push_back("dispatch"); }

protected:
    void Act(int, const ParamList&) override {}

private:
    Journal& j_;
};
} // namespace frametest

namespace
{
using namespace frametest;

// Handed to the listener as its jump server; the close test expects it as the prefix of the posted
// JumpUrl.
constexpr const char* kJump = "http://jump.test:8080";

/// A listener with every service faked, over a small scene without a render system: "DogPackNode" holds
/// "DogNode" with a light standing in for the pet's mesh, and "ShadowNode" and "BowlNode" below it.
class HLFrameListenerTest : public testing::Test
{
protected:
    // Services are installed before the engine and listener exist; services_ starts as a copy of
    // the current ones, only clock and random are replaced, and ScopedServices keeps them
    // installed for the test.
    void SetUp() override
    {
        services_.clock = &clock_;
        services_.random = &random_;
        scoped_ = std::make_unique<hl::ScopedServices>(services_);

        engine_ = std::make_unique<hltest::OgreTestRoot>("frame_tests.log");
        scene_ = engine_->Root().createSceneManager();
        pack_ = scene_->getRootSceneNode()->createChildSceneNode("DogPackNode");
        dog_ = pack_->createChildSceneNode("DogNode");
        // Lights take the place of meshes because there is no render system; Ogre still tracks
        // their visibility, which the do-not-disturb test reads.
        dogMesh_ = scene_->createLight("DogMeshStandIn");
        dog_->attachObject(dogMesh_);
        for (const char* name : {"ShadowNode", "BowlNode"})
        {
            Ogre::SceneNode* node = dog_->createChildSceneNode(name);
            Ogre::Light* prop = scene_->createLight(std::string(name) + "Object");
            node->attachObject(prop);
            props_.push_back(prop);
        }

        settings_.doNotDisturb = 0;
        settings_.offline = false;
        settings_.windowSize = {400, 300};
        bus_.AddHandler(&recorder_);
        bus_.Post(1, "%s", "waiting"); // keeps the bus pending, so that every Dispatch shows in the journal
    }

    void TearDown() override
    {
        // The listener goes first because it holds pack_, a node of the scene that the engine
        // owns.
        listener_.reset();
        engine_.reset();
    }

    // Each call builds a new listener with new fakes and replaces the old one, so net_, guide_,
    // toys_, pet_ and window_ always point at the current listener's fakes; tests that call Make
    // twice rely on this reset.
    void Make()
    {
        HLFrameServices s;
        s.bus = &bus_;
        s.widgets = &widgets_;
        s.settings = &settings_;
        s.jumpServer = kJump;
        s.plugins = std::make_unique<FakePlugins>(journal_);
        s.services.push_back(std::make_unique<FakeService>(journal_, "service.sound"));
        s.services.push_back(std::make_unique<FakeService>(journal_, "service.walk"));
        s.network = std::unique_ptr<FakeNetwork>(net_ = new FakeNetwork(journal_));
        s.guide = std::unique_ptr<FakeGuide>(guide_ = new FakeGuide(journal_));
        s.toys = std::unique_ptr<FakeToys>(toys_ = new FakeToys(journal_));
        s.pet = std::unique_ptr<FakePet>(pet_ = new FakePet(journal_));
        s.animation = std::make_unique<FakeAnimation>(journal_);
        s.ui = std::make_unique<FakeUi>(journal_);
        s.window = std::unique_ptr<FakeWindowHost>(window_ = new FakeWindowHost(journal_));
        listener_ = std::make_unique<HLFrameListener>(nullptr, pack_, std::move(s));
    }

    // Sets both time fields to dt and returns the listener's verdict, which turns false once the
    // loop should end.
    bool Frame(float dt = 0.03f)
    {
        Ogre::FrameEvent event;
        event.timeSinceLastEvent = dt;
        event.timeSinceLastFrame = dt;
        return listener_->frameStarted(event);
    }

    /// Runs the first frame and forgets what it did.
    void PastFirstFrame()
    {
        Frame();
        journal_.clear();
    }

    // Sets the last activity to now, so the next frame's watchdog sees zero silence.
    void LogIn()
    {
        net_->state = IFrameNetwork::kLoggedIn;
        net_->loggedIn = true;
        net_->lastActivity = clock_.now;
    }

    /// The queued messages of an id, each as its parameters.
    std::vector<ParamList> Posted(int id)
    {
        // Reads the queue by index and leaves every message in place, so later calls see the same
        // messages plus any new ones.
        std::vector<ParamList> found;
        ParamList params;
        for (int i = 0; i < bus_.QueueLength(); ++i)
            if (bus_.GetMessageAt(i, params) == id)
                found.push_back(params);
        return found;
    }

    bool Journaled(const std::string& entry) const
    {
        return std::find(journal_.begin(), journal_.end(), entry) != journal_.end();
    }

    // Declared before clock_ and recorder_, which bind a reference to it when they are
    // constructed.
    Journal journal_;
    JournalClock clock_{journal_};
    hl::LcgRandom random_{7};
    // Copied at construction, before SetUp swaps in the clock and the random generator.
    hl::Services services_ = hl::Services::current();
    std::unique_ptr<hl::ScopedServices> scoped_;
    CMessageSystem bus_;
    CPetWidgetManager widgets_;
    CSystemSetting settings_{"/nonexistent"};
    DispatchRecorder recorder_{journal_};

    std::unique_ptr<hltest::OgreTestRoot> engine_;
    Ogre::SceneManager* scene_ = nullptr;
    Ogre::SceneNode* pack_ = nullptr;
    Ogre::SceneNode* dog_ = nullptr;
    Ogre::Light* dogMesh_ = nullptr;
    std::vector<Ogre::Light*> props_;

    // Borrowed views of fakes moved into the listener; never deleted here and valid only while
    // listener_ lives.
    FakeNetwork* net_ = nullptr;
    FakeGuide* guide_ = nullptr;
    FakeToys* toys_ = nullptr;
    FakePet* pet_ = nullptr;
    FakeWindowHost* window_ = nullptr;
    std::unique_ptr<HLFrameListener> listener_;
};

/// A widget that takes the frame on request and notes its frame calls.
class HoldingWidget : public CPetWidget
{
public:
    // The name is what SetActiveWidget selects it by.
    HoldingWidget(Journal& j, std::string name) : CPetWidget(nullptr, nullptr), j_(j) { SetName(std::move(name)); }
    // When holds is true, the listener ends the frame right after this call, as the third test
    // shows.
    bool frameStarted(const Ogre::FrameEvent&) override
    {
        j_.push_back("widget.frameStarted");
        return holds;
    }
    bool holds = false;

private:
    Journal& j_;
};

TEST_F(HLFrameListenerTest, FirstAndLaterFramesRunTheStepsInOrder)
{
    Make();
    LogIn();
    guide_->running = true;
    auto widget = std::make_unique<HoldingWidget>(journal_, "Bath");
    widgets_.AddWidget(std::move(widget));
    widgets_.SetActiveWidget("Bath");

    // Bath does not hold, so every step runs; only the first frame adds the login dialog, the
    // resize to the settings' 400x300, topmost and placement. The move to 986,517 is the centre
    // 1186,667 minus half of 400x300.
    EXPECT_TRUE(Frame());
    // The first frame does not pause: the set-up before it was long enough.
    const Journal first = {"plugins.pre",      "service.sound",       "service.walk",    "net.pump",
                           "guide.update",     "widget.frameStarted", "plugins.update",  "toys.update",
                           "pet.tick",         "animation",           "ui.showLogin",    "window.resize 400x300",
                           "window.topmost 1", "window.move 986,517", "ui.placeShape 0", "ui.placeAsk",
                           "dispatch",         "plugins.post"};
    EXPECT_EQ(journal_, first);
    EXPECT_FALSE(listener_->IsFirstFrame());

    journal_.clear();
    EXPECT_TRUE(Frame(0.05f));
    // Later frames sleep 30 ms after the guide and skip the UI and window steps.
    const Journal later = {"plugins.pre",  "service.sound", "service.walk",        "net.pump",
                           "guide.update", "sleep 30",      "widget.frameStarted", "plugins.update",
                           "toys.update",  "pet.tick",      "animation",           "dispatch",
                           "plugins.post"};
    EXPECT_EQ(journal_, later);
    // Run time sums both frames: 0.03 + 0.05 = 0.08.
    EXPECT_FLOAT_EQ(listener_->GetRunTime(), 0.08f);
    EXPECT_FLOAT_EQ(listener_->GetLastFrameTime(), 0.05f);
}

TEST_F(HLFrameListenerTest, GuideRunsOnlyWhileLoggedInAndWideToyWithholdsTheTick)
{
    Make();
    PastFirstFrame();
    guide_->running = true; // not logged in
    toys_->active = true;
    toys_->wideWindow = true;
    // The guide is skipped because nobody is logged in, and the wide toy stops the pet tick while
    // the animation still runs.
    Frame();
    EXPECT_FALSE(Journaled("guide.update"));
    EXPECT_TRUE(Journaled("toys.update"));
    EXPECT_FALSE(Journaled("pet.tick"));
    EXPECT_TRUE(Journaled("animation"));
    // The pet is held in view as this frame's animation poses it.
    const auto animation = std::find(journal_.begin(), journal_.end(), "animation");
    EXPECT_NE(std::find(animation, journal_.end(), "toys.hold"), journal_.end()) << "not held after the animation";
}

TEST_F(HLFrameListenerTest, ActiveWidgetTakesTheFrameAfterWatchdogAndSleep)
{
    Make();
    LogIn();
    PastFirstFrame();
    auto widget = std::make_unique<HoldingWidget>(journal_, "FoamParticleEffectManager");
    widget->holds = true;
    widgets_.AddWidget(std::move(widget));
    widgets_.SetActiveWidget("FoamParticleEffectManager");
    // 70000 ms of silence is past the 60000 ms that the watchdog cases below still tolerate
    // without a probe.
    clock_.now += 70000; // the watchdog probes in this frame

    EXPECT_TRUE(Frame());
    // The held frame stops right after the widget: no plugins.update, pet, animation, dispatch or
    // plugins.post.
    const Journal held = {"plugins.pre", "service.sound", "service.walk",       "net.pump",
                          "net.probe",   "sleep 30",      "widget.frameStarted"};
    EXPECT_EQ(journal_, held);
    // The probe's console line was posted before the widget took the frame.
    EXPECT_EQ(Posted(Msg::ConsoleLine).size(), 1u);

    // With no active widget, the full frame runs again.
    widgets_.SetActiveWidget("");
    journal_.clear();
    Frame();
    EXPECT_TRUE(Journaled("pet.tick"));
    EXPECT_TRUE(Journaled("dispatch"));
}

// Silence since last activity, the probe's result, the expected console lines as text and colour,
// and the connection state expected afterwards.
struct WatchdogCase
{
    std::uint32_t silentMs;
    int probeResult;
    std::vector<std::pair<std::string, std::string>> logs;
    int finalState;
};

TEST_F(HLFrameListenerTest, HeartbeatWatchdogLogsAndDropsTheConnection)
{
    // These strings are compared verbatim with the console lines the listener posts.
    const std::string byInterval = "根据最大时间间隔判断,设置掉线状态";
    const std::string probe = "向服务器发消息判断自己是否掉线";
    const std::string gone = "向服务器发消息判断自己掉线,设置掉线状态";
    // Exactly 60000 ms posts nothing and 60001 probes; a probe returning 0 drops the connection;
    // past 300000 the interval alone drops it, and the probe still runs and logs even though it
    // returned 1.
    const std::vector<WatchdogCase> cases = {
        {60000, 0, {}, IFrameNetwork::kLoggedIn},
        {60001, 1, {{probe, "light green"}}, IFrameNetwork::kLoggedIn},
        {60001, 0, {{probe, "light green"}, {gone, "light red"}}, IFrameNetwork::kConnectionLost},
        {300001, 1, {{byInterval, "light red"}, {probe, "light green"}}, IFrameNetwork::kConnectionLost},
    };
    for (const WatchdogCase& c : cases)
    {
        SCOPED_TRACE(c.silentMs);
        ParamList drop;
        // Drains the queue, including SetUp's pending message, so Posted sees only this case's
        // lines.
        while (bus_.PopFront(drop) != 0)
        {
        }
        // A new listener per case, so each case starts from its own first frame.
        Make();
        LogIn();
        net_->lastActivity = clock_.now - c.silentMs;
        net_->probeResult = c.probeResult;
        Frame();
        std::vector<std::pair<std::string, std::string>> logs;
        for (const ParamList& p : Posted(Msg::ConsoleLine))
            logs.emplace_back(p.at(0), p.at(1));
        EXPECT_EQ(logs, c.logs);
        EXPECT_EQ(net_->state, c.finalState);
    }
}

TEST_F(HLFrameListenerTest, ReconnectionBacksOffFromThreeSecondsUpToSixty)
{
    Make();
    PastFirstFrame();
    net_->state = IFrameNetwork::kConnectionLost;
    // Seeded with 7 like random_, so it yields the draws the test expects the listener to make,
    // one per attempt.
    hl::LcgRandom expectedRandom(7);
    const float dt = 0.1f;
    float sinceLost = 0.f;
    float expectedBackoff = HLFrameListener::kFirstRetrySeconds;
    float firstAttemptAt = -1.f;
    std::vector<float> intervals;
    // Capped at 20000 frames of 0.1 s, so a listener that never retries still ends the loop;
    // twelve attempts are expected.
    for (int frame = 0; frame < 20000 && intervals.size() < 12; ++frame)
    {
        journal_.clear();
        Frame(dt);
        if (Journaled("net.initialize"))
        {
            if (firstAttemptAt < 0)
                firstAttemptAt = sinceLost;
            // The factor lies between 1 and 2, and the next back-off is min(60, factor times the
            // previous one); e.g. 3 s with a draw of half kMax gives 4.5 s.
            const float factor = 1.f + static_cast<float>(expectedRandom.next()) / hl::IRandom::kMax;
            const float next = std::min(60.f, factor * expectedBackoff);
            EXPECT_FLOAT_EQ(listener_->GetBackoff(), next);
            EXPECT_GE(next, expectedBackoff);
            EXPECT_LE(next, 2 * expectedBackoff);
            expectedBackoff = next;
            intervals.push_back(next);
        }
        sinceLost += dt;
    }
    // Three seconds after the loss, to within the frames the countdown is checked on.
    EXPECT_GE(firstAttemptAt, 3.f - 1e-3f);
    // Allows for the frame on which the countdown is checked, up to 2.5 frames late.
    EXPECT_LE(firstAttemptAt, 3.f + 2.5f * dt);
    ASSERT_EQ(intervals.size(), 12u);
    // Twelve growth steps from 3 s reach the 60 s cap.
    EXPECT_FLOAT_EQ(intervals.back(), 60.f);
    EXPECT_GT(net_->loginStateUpdates, 0);
    EXPECT_EQ(Posted(Msg::ConsoleLine).back(), (ParamList{"再次连接消息", "light red"}));

    // A successful attempt ends the back-off.
    net_->initializeResult = 2;
    // One-second frames let even a 60 s wait pass in about 60 frames.
    do
    {
        journal_.clear();
        Frame(1.f);
    } while (!Journaled("net.initialize"));
    EXPECT_EQ(listener_->GetBackoff(), 0.f);
    EXPECT_EQ(Posted(Msg::ConsoleLine).back(), (ParamList{"已经收到再次连接成功消息", "light red"}));
}

TEST_F(HLFrameListenerTest, DoNotDisturbHidesThePetAndHoldsTheQueue)
{
    Make();
    LogIn();
    PastFirstFrame();
    settings_.doNotDisturb = 2;
    // Counted now so the later check shows that hidden frames dispatch nothing.
    const int queued = bus_.QueueLength();

    Frame();
    EXPECT_TRUE(listener_->IsPetHidden());
    EXPECT_FALSE(dogMesh_->isVisible());
    for (Ogre::Light* prop : props_)
        EXPECT_FALSE(prop->isVisible());
    EXPECT_FALSE(Journaled("pet.tick"));
    EXPECT_FALSE(Journaled("animation"));
    EXPECT_FALSE(Journaled("dispatch"));
    EXPECT_FALSE(Journaled("plugins.update"));
    EXPECT_TRUE(Journaled("plugins.post"));
    // Nothing of the pet stays on the desktop.
    EXPECT_TRUE(Journaled("window.shown 0"));
    EXPECT_TRUE(Journaled("ui.hidePetBars"));
    // Posted while hidden, this message is still queued after another hidden frame.
    bus_.Post(Msg::Attach, "%s", "waits");
    Frame();
    EXPECT_EQ(bus_.QueueLength(), queued + 1);

    settings_.doNotDisturb = 0;
    journal_.clear();
    Frame();
    EXPECT_FALSE(listener_->IsPetHidden());
    EXPECT_TRUE(dogMesh_->isVisible());
    for (Ogre::Light* prop : props_)
        EXPECT_FALSE(prop->isVisible()); // their owners show them again
    // Showing the pet again posts exactly one PetAction with the parameter "4".
    EXPECT_EQ(Posted(Msg::PetAction), (std::vector<ParamList>{{"4"}}));
    EXPECT_TRUE(Journaled("window.shown 1"));
    EXPECT_TRUE(Journaled("pet.tick"));
    EXPECT_TRUE(Journaled("dispatch"));
}

TEST_F(HLFrameListenerTest, DoNotDisturbKeepsThePetWhileLoggedOutOrPlayingAndStopsTheToy)
{
    Make();
    // At level 1 with a toy active, the first frame posts no StopToy, and the logged-in frame
    // posts one and keeps the pet shown.
    settings_.doNotDisturb = 1;
    toys_->active = true;
    Frame(); // first frame: the toy is not stopped yet
    EXPECT_TRUE(Posted(Msg::StopToy).empty());
    LogIn();
    Frame();
    EXPECT_FALSE(listener_->IsPetHidden());
    EXPECT_EQ(Posted(Msg::StopToy).size(), 1u);

    toys_->active = false;
    net_->loggedIn = false;
    // Logged out with no toy, the pet still stays shown.
    Frame();
    EXPECT_FALSE(listener_->IsPetHidden());
}

TEST_F(HLFrameListenerTest, FirstFrameSignalsOpenedAndPlacesTheWindow)
{
    const hltest::TempFolder runtime("hl-frame");
    // Points the runtime directory at a temporary folder that the mailslot reader and the listener
    // share.
    setenv("TUMBLEKIN_RUNTIME_DIR", runtime.Path().c_str(), 1);
    for (bool offline : {false, true})
    {
        SCOPED_TRACE(offline);
        // Opened before Make in each pass, so the notice from that pass's first shown frame lands
        // in it.
        hl::MailslotReader slot(hl::kTumblekinMailslot);
        settings_.offline = offline;
        Make();
        LogIn();
        settings_.doNotDisturb = 2; // the first frame waits for a frame that shows the pet
        journal_.clear();
        Frame();
        // While the pet is hidden the first frame stays pending: IsFirstFrame stays true and
        // nothing is sent.
        EXPECT_TRUE(listener_->IsFirstFrame());
        EXPECT_FALSE(slot.read(0).has_value());

        settings_.doNotDisturb = 0;
        journal_.clear();
        Frame();
        const auto opened = slot.read(0);
        ASSERT_TRUE(opened.has_value());
        // The notice must match kOpenedNotice byte for byte.
        EXPECT_EQ(std::string(opened->data(), opened->size()), std::string(hl::kOpenedNotice, hl::kOpenedNoticeSize));
        EXPECT_EQ(Journaled("ui.showLogin"), !offline);
        EXPECT_EQ(Journaled("window.resize 400x300"), !offline);
        EXPECT_EQ(Journaled("window.topmost 1"), !offline);
        // Centre at the golden-ratio point of a 1920x1080 desktop.
        const RECT& w = window_->window;
        EXPECT_EQ((w.left + w.right) / 2, 1186);
        EXPECT_EQ((w.top + w.bottom) / 2, 667);

        journal_.clear();
        Frame();
        // The third frame sends no notice and does not place the window again.
        EXPECT_FALSE(slot.read(0).has_value());
        EXPECT_FALSE(Journaled("window.move 986,517"));
    }
    unsetenv("TUMBLEKIN_RUNTIME_DIR");
}

TEST_F(HLFrameListenerTest, PlacesAnyWindowAtTheGoldenRatioPointOfItsDesktop)
{
    Make();
    window_->desktop = {100, 50, 2020, 1130};
    // The desktop starts at 100,50 and is 1920x1080, so the centre is 1286,717; a 401x301 window
    // loses the half pixel, giving 1286-200, 717-150 = 1086,567.
    window_->window = {5, 5, 406, 306}; // odd sizes: the centre drops the half pixel
    listener_->PlaceOnDesktop();
    EXPECT_EQ(journal_, (Journal{"window.move 1086,567", "ui.placeShape 0", "ui.placeAsk"}));
    journal_.clear();
    // Places the ask first, then forces the shape message, and reports true.
    EXPECT_TRUE(listener_->PlacePopups());
    EXPECT_EQ(journal_, (Journal{"ui.placeAsk", "ui.placeShape 1"}));
}

TEST_F(HLFrameListenerTest, CloseSequencePostsAndCallsInOrderOnce)
{
    Make();
    PastFirstFrame();
    // With a toy active, the close sequence stops and tires it before anything else.
    toys_->active = true;
    listener_->RequestExit();
    EXPECT_EQ(journal_,
              (Journal{"toys.stop", "toys.tire", "ui.hideMainMenu", "pet.script event_close", "ui.loginToTray"}));
    // One JumpUrl is posted, with kJump plus "/140/" and two "0" parameters.
    EXPECT_EQ(Posted(Msg::JumpUrl), (std::vector<ParamList>{{std::string(kJump) + "/140/", "0", "0"}}));
    EXPECT_TRUE(listener_->IsQuitting());

    journal_.clear();
    // A second request adds no calls and no posts.
    listener_->RequestExit();
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(Posted(Msg::JumpUrl).size(), 1u);
}

TEST_F(HLFrameListenerTest, LoopEndsInTheSecondFrameWhenNoGoodbyePlays)
{
    Make();
    PastFirstFrame();
    listener_->RequestExit();
    journal_.clear();
    // The frame after the request still returns true, and logout happens only in the frame that
    // returns false.
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Journaled("net.logout"));
    journal_.clear();
    EXPECT_FALSE(Frame());
    EXPECT_EQ(journal_, Journal{"net.logout"});
}

TEST_F(HLFrameListenerTest, GoodbyeKeepsTickingWhileHiddenOrHeldAndTheWaitIsBounded)
{
    Make();
    LogIn();
    PastFirstFrame();
    settings_.doNotDisturb = 2;
    auto widget = std::make_unique<HoldingWidget>(journal_, "FoamParticleEffectManager");
    widget->holds = true;
    widgets_.AddWidget(std::move(widget));
    widgets_.SetActiveWidget("FoamParticleEffectManager");
    // The goodbye is not finished, so the loop must keep ticking.
    pet_->finished = false;

    listener_->RequestExit();
    pet_->ticks = 0;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Frame());
    EXPECT_EQ(pet_->ticks, 10);
    EXPECT_TRUE(listener_->IsPetHidden());

    pet_->finished = true;
    // Once the goodbye ends, the next frame stops the loop with logout as its last step.
    EXPECT_FALSE(Frame());
    EXPECT_EQ(journal_.back(), "net.logout");

    // A goodbye that never ends: the loop still ends once the bounded wait ran out.
    Make();
    PastFirstFrame();
    pet_->finished = false;
    listener_->RequestExit();
    const std::uint32_t start = clock_.now;
    int frames = 0;
    // The frame cap guards against a loop that never ends, since time moves only through the
    // listener's sleeps.
    while (Frame() && frames < 10000)
        ++frames;
    EXPECT_GE(clock_.now - start, HLFrameListener::kExitWaitMs);
    // The loop must end within 100 ms after the deadline, a few 30 ms frame sleeps.
    EXPECT_LT(clock_.now - start, HLFrameListener::kExitWaitMs + 100);
    EXPECT_EQ(journal_.back(), "net.logout");
}
} // namespace

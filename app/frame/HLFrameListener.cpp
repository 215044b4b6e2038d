/*
 * Runs the client once per engine frame. frameStarted does the quit check, the plug-in pre-update,
 * every frame service, network pumping and the heartbeat, then lets a widget take the frame. If
 * none does, it reconnects and either shows and advances the pet or hides it, which happens under
 * do-not-disturb while logged in with no toy playing. The first shown pet update does the start-up
 * work and places the window. The message bus, widget manager and settings come from the services,
 * or else from their singletons.
 */
#include "app/frame/HLFrameListener.h"

#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/Mailslot.h"
#include "platform/PetWindowNames.h"
#include "platform/Services.h"
#include "presentation/CPetWidgetManager.h"

#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreSceneNode.h>

#include <algorithm>
#include <exception>

namespace
{
// Set by each constructor and cleared only by the destructor of the listener it points at.
HLFrameListener* currentListener = nullptr;

constexpr int kPetShownAgain = 4;
constexpr const char* kDogNode = "DogNode";
constexpr const char* kFarewellPath = "/140/";

Ogre::SceneNode* FindChild(Ogre::SceneNode* parent, const char* name)
{
    if (!parent)
        return nullptr;
    for (Ogre::Node* child : parent->getChildren())
        if (child->getName() == name)
            return static_cast<Ogre::SceneNode*>(child);
    return nullptr;
}

hl::IClock& Clock()
{
    return *hl::Services::current().clock;
}
} // namespace

HLFrameListener::HLFrameListener(Ogre::RenderWindow* window, Ogre::SceneNode* packNode, HLFrameServices services)
    : window_(window), packNode_(packNode), services_(std::move(services)),
      bus_(services_.bus ? *services_.bus : CMessageSystem::Instance()),
      widgets_(services_.widgets ? *services_.widgets : CPetWidgetManager::Instance()),
      settings_(services_.settings ? *services_.settings : CSystemSetting::Instance())
{
    CPetInput::Context input;
    input.bus = &bus_;
    input.settings = &settings_;
    input.window = services_.window.get();
    // These lambdas read the services each time they are called, so they capture this. The
    // listener owns input_, so the lambdas never outlive it.
    input.toyActive = [this] { return services_.toys && services_.toys->HasActiveToy(); };
    input.loggedIn = [this] { return services_.network && services_.network->IsLoggedIn(); };
    input.guideRunning = [this] { return services_.guide && services_.guide->IsRunning(); };
    input.lastFrameTime = [this] { return lastFrameTime_; };
    input_ = std::make_unique<CPetInput>(std::move(input));
    currentListener = this;
}

HLFrameListener::~HLFrameListener()
{
    if (currentListener == this)
        currentListener = nullptr;
}

HLFrameListener* HLFrameListener::Current()
{
    return currentListener;
}

bool HLFrameListener::frameStarted(const Ogre::FrameEvent& event)
{
    const float dt = event.timeSinceLastFrame;
    // The first frame after RequestExit only arms the quit, so that frame still runs in full. From
    // the next frame on, the loop logs out and ends as soon as ExitMayEnd allows.
    if (quitting_)
    {
        if (quitArmed_ && ExitMayEnd())
        {
            if (services_.network)
                services_.network->Logout();
            return false;
        }
        quitArmed_ = true;
    }

    if (services_.plugins)
        services_.plugins->PreUpdate(dt);
    for (const auto& service : services_.services)
        service->Update(event);
    runTime_ += dt;
    if (services_.network)
    {
        services_.network->PumpConnectionEvents();
        WatchHeartbeat();
    }
    if (services_.guide && services_.network && services_.guide->IsRunning() && services_.network->IsLoggedIn())
        services_.guide->UpdateTasks();

    // No frame is shorter than the pause. The first follows the whole set-up and does not wait: the pet is
    // on screen that much sooner.
    if (!firstFrame_)
        Clock().sleepMs(kFrameSleepMs);

    // While quitting no widget may hold the frame: the goodbye sequence has to run to its end.
    if (widgets_.frameStarted(event) && !quitting_)
        return true;

    // Reached only when no widget took the frame, or while quitting. On frames a widget holds,
    // reconnection and the pet's update are skipped.
    Reconnect(dt);

    const bool toyPlays = services_.toys && services_.toys->HasActiveToy();
    // Do-not-disturb stops a running toy, except on the first frame.
    if (!firstFrame_ && settings_.IsDoNotDisturb() && toyPlays)
        bus_.PostNoParams(Msg::StopToy);

    const bool loggedIn = services_.network && services_.network->IsLoggedIn();
    // When offline or logged out, the pet is always shown. A playing toy also keeps it shown under
    // do-not-disturb.
    if (!settings_.IsDoNotDisturb() || !loggedIn || toyPlays)
    {
        if (services_.plugins)
            services_.plugins->Update(dt);
        ShowPet();
        UpdatePet(dt, true);
    }
    else
    {
        HidePet();
        // A hidden pet still has to say goodbye before the loop may end.
        if (quitting_)
            UpdatePet(dt, false);
    }
    if (services_.plugins)
        services_.plugins->PostUpdate(dt);
    return true;
}

bool HLFrameListener::ExitMayEnd()
{
    // With no pet object there is no goodbye to wait for.
    if (!services_.pet || services_.pet->IsSequenceFinished())
        return true;
    // The elapsed time since RequestExit is safe across clock wraparound, and the loop keeps
    // waiting for up to kExitWaitMs (15 s).
    if (Clock().nowMs() - quitStartMs_ < kExitWaitMs)
        return false;
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage("HLFrameListener: the goodbye sequence did not end in time; closing without it");
    return true;
}

void HLFrameListener::WatchHeartbeat()
{
    IFrameNetwork& net = *services_.network;
    // Only a logged-in connection is checked. Resetting backoff_ here means a later drop starts
    // again from the short first retry.
    if (net.GetConnectionState() != IFrameNetwork::kLoggedIn)
        return;
    backoff_ = 0.f;
    const std::uint32_t elapsed = Clock().nowMs() - net.GetLastActivityTime();
    // A zero or negative interval would divide by zero; the file's value is only trusted when usable.
    const int interval =
        settings_.maxHeartbeatInterval > 0 ? settings_.maxHeartbeatInterval : CSystemSetting::kDefaultHeartbeatMs;
    // For example, with an interval of 30000 ms, 30001 ms without activity gives a ratio above 1
    // and marks the connection lost.
    if (static_cast<double>(elapsed) / interval > 1.0)
    {
        Log("根据最大时间间隔判断,设置掉线状态", "light red");
        net.SetConnectionState(IFrameNetwork::kConnectionLost);
    }
    // After kHeartbeatProbeMs (60 s) without activity the server is asked, and a result of zero or
    // less marks the connection lost.
    if (elapsed > kHeartbeatProbeMs)
    {
        Log("向服务器发消息判断自己是否掉线", "light green");
        if (net.isLogin_async() <= 0)
        {
            Log("向服务器发消息判断自己掉线,设置掉线状态", "light red");
            net.SetConnectionState(IFrameNetwork::kConnectionLost);
        }
    }
}

void HLFrameListener::Reconnect(float dt)
{
    if (!services_.network)
        return;
    IFrameNetwork& net = *services_.network;
    const int state = net.GetConnectionState();
    const bool down = state == IFrameNetwork::kLoggingIn || state == IFrameNetwork::kConnectionLost;
    // Work is done only when the timer has run out. The first pass just waits kFirstRetrySeconds.
    // Later passes retry, and each failure multiplies the wait by 1 plus random()/kMax, capped at
    // kMaxRetrySeconds. For example, with a draw of half of kMax the waits go 3, 4.5, 6.75 s.
    if (down && retryTimer_ <= 0.f)
    {
        if (backoff_ == 0.f)
        {
            backoff_ = kFirstRetrySeconds;
            retryTimer_ = kFirstRetrySeconds;
        }
        else if (net.Initialize() == IFrameNetwork::kNotReconnectedYet)
        {
            hl::IRandom* random = hl::Services::current().random;
            const float factor = 1.f + (random ? static_cast<float>(random->next()) / hl::IRandom::kMax : 0.f);
            retryTimer_ = std::min(kMaxRetrySeconds, factor * backoff_);
            backoff_ = retryTimer_;
            Log("再次连接消息", "light red");
        }
        else
        {
            Log("已经收到再次连接成功消息", "light red");
            // Success clears the backoff. The timer stays at or below zero, so the next drop
            // starts again with the first 3 s wait.
            backoff_ = 0.f;
        }
    }
    else if (retryTimer_ > 0.f)
    {
        // The timer counts down by frame time, and the login state is refreshed while the
        // connection is down.
        retryTimer_ -= dt;
        if (down)
            net.UpdateLoginState();
    }
}

void HLFrameListener::ShowPet()
{
    if (!petHidden_)
        return;
    // The dog node is looked up by name among the pack node's direct children. If it is not found,
    // the scene is left alone but the window still reappears.
    if (Ogre::SceneNode* dog = FindChild(packNode_, kDogNode))
    {
        dog->setVisible(true, true);
        // Only the pet's mesh comes back; the shadow, the bowl and worn items are shown by their owners.
        for (Ogre::Node* child : dog->getChildren())
            static_cast<Ogre::SceneNode*>(child)->setVisible(false, true);
    }
    petHidden_ = false;
    if (services_.window)
        services_.window->SetShown(true);
    // Each change from hidden to shown posts one PetAction carrying kPetShownAgain.
    bus_.Post(Msg::PetAction, "%d", kPetShownAgain);
}

void HLFrameListener::HidePet()
{
    // The petHidden_ guards mean that showing or hiding on every frame does its work only on a
    // change.
    if (petHidden_)
        return;
    if (Ogre::SceneNode* dog = FindChild(packNode_, kDogNode))
        dog->setVisible(false, true);
    petHidden_ = true;
    // Nothing of the pet stays on the desktop: its window (empty now, but still over the others) and the bars
    // that stand by it.
    if (services_.window)
        services_.window->SetShown(false);
    if (services_.ui)
        services_.ui->HidePetBars();
}

void HLFrameListener::UpdatePet(float dt, bool allowFirstFrame)
{
    lastFrameTime_ = dt;
    // A true result from the toy's update means the toy holds the pet, so the pet's own tick is
    // skipped that frame.
    const bool toyHoldsPet = services_.toys && services_.toys->Update(dt);
    if (!toyHoldsPet && services_.pet)
        services_.pet->Tick(dt);
    if (services_.animation)
        services_.animation->AddTime(dt);
    // The toy's step held the pet in view as the last frame posed it; a long frame on a busy machine carries a
    // pet at a run far past that pose, so the pose this frame draws is held again.
    if (services_.toys && services_.toys->HasActiveToy())
        services_.toys->HoldPetInView();
    // allowFirstFrame is false on the hidden-pet goodbye path, so the start-up work waits for a
    // frame that shows the pet.
    if (firstFrame_ && allowFirstFrame)
        DoFirstFrame();
    // The bus is dispatched after the pet, toy and animation updates of the same frame.
    bus_.Dispatch();
}

void HLFrameListener::DoFirstFrame()
{
    // Patchwarden's waiting stage reads "opened" with its terminating zero; nobody may be listening.
    try
    {
        hl::WriteMailslot(hl::kTumblekinMailslot, hl::kOpenedNotice, hl::kOpenedNoticeSize);
    }
    catch (const std::exception& e)
    {
        // Only a failure to set up the write lands here; a slot nobody reads is not one.
        Log((std::string("mailslot \"opened\" not written: ") + e.what()).c_str(), "light red");
    }
    // In offline mode there is no login dialog, resize or topmost change, but the window is still
    // placed.
    if (!settings_.offline)
    {
        if (services_.ui)
            services_.ui->ShowLoginDialog();
        if (services_.window)
        {
            services_.window->Resize(settings_.windowSize.first, settings_.windowSize.second);
            services_.window->SetTopmost(true);
        }
    }
    PlaceOnDesktop();
    // Clearing this also ends the skipped frame sleep and unblocks the do-not-disturb toy stop.
    firstFrame_ = false;
}

bool HLFrameListener::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    // A closed render window ends the render loop.
    if (window_ && window_->isClosed())
        return false;
    moveCamera();
    widgets_.frameRenderingQueued(event);
    return true;
}

bool HLFrameListener::frameEnded(const Ogre::FrameEvent&)
{
    return true;
}

void HLFrameListener::moveCamera()
{
    if (services_.ui)
        services_.ui->PlaceAskAbovePet();
}

bool HLFrameListener::OnMouseMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return input_->OnMouseMessage(message, wParam, lParam);
}

bool HLFrameListener::OnKeyMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return input_->OnKeyMessage(message, wParam, lParam);
}

void HLFrameListener::RequestExit()
{
    // A second request while quitting does nothing, so the farewell page and event_close run only
    // once.
    if (quitting_)
        return;
    const std::string farewell = services_.jumpServer + kFarewellPath;
    bus_.Post(Msg::JumpUrl, "%s%s%d", farewell.c_str(), "0", 0);
    if (services_.toys && services_.toys->HasActiveToy())
    {
        services_.toys->StopToy();
        services_.toys->TireToy();
    }
    if (services_.ui)
        services_.ui->HideMainMenu();
    if (quitting_)
        return;
    if (services_.pet)
        services_.pet->CallScript("event_close");
    if (services_.ui)
        services_.ui->HideLoginToTray();
    quitting_ = true;
    // Cleared so that the next frame only arms the quit and does not end the loop at once.
    quitArmed_ = false;
    quitStartMs_ = Clock().nowMs();
}

void HLFrameListener::PlaceOnDesktop()
{
    if (!services_.window)
        return;
    IPetWindowHost& host = *services_.window;
    const RECT window = host.WindowRect();
    const RECT desktop = host.DesktopRect();
    // For example, on a 1920x1080 desktop at the origin the target is (1186, 667). A 200x200
    // window at (0, 0) has its centre at (100, 100), so it moves to (1086, 567).
    const long targetX = desktop.left + static_cast<long>((desktop.right - desktop.left) * kGoldenRatio);
    const long targetY = desktop.top + static_cast<long>((desktop.bottom - desktop.top) * kGoldenRatio);
    const long centreX = window.left + (window.right - window.left) / 2;
    const long centreY = window.top + (window.bottom - window.top) / 2;
    host.Move(static_cast<int>(window.left + targetX - centreX), static_cast<int>(window.top + targetY - centreY));
    if (services_.ui)
    {
        services_.ui->PlaceShapeMessageAbovePet(false);
        services_.ui->PlaceAskAbovePet();
    }
}

void HLFrameListener::SetTopmost(bool topmost)
{
    if (services_.window)
        services_.window->SetTopmost(topmost);
}

bool HLFrameListener::PlacePopups()
{
    if (!services_.ui)
        return false;
    services_.ui->PlaceAskAbovePet();
    // The ask bubble is placed first, and the result is that of the message window's placement.
    return services_.ui->PlaceShapeMessageAbovePet(true);
}

void HLFrameListener::Log(const char* text, const char* colour)
{
    // The text and colour are posted as one console line.
    bus_.Post(Msg::ConsoleLine, "%s%s", text, colour);
}

#pragma once
#include "app/frame/HLFrameServices.h"
#include "app/input/CPetInput.h"

#include <OGRE/OgreFrameListener.h>

#include <cstdint>
#include <memory>

namespace Ogre
{
class RenderWindow;
class SceneNode;
} // namespace Ogre

/// The client's per-frame driver: every frame it advances the timed services, watches and restores the
/// network connection, lets the active 3D widget take the frame, advances the pet and its animation,
/// dispatches the message bus and drives the plug-ins. It also runs the close sequence and places the pet
/// window on the desktop.
class HLFrameListener : public Ogre::FrameListener
{
public:
    static constexpr std::uint32_t kFrameSleepMs = 30;
    /// Longest wait for the goodbye sequence once the close sequence ran; the loop then ends anyway.
    static constexpr std::uint32_t kExitWaitMs = 15000;
    static constexpr float kFirstRetrySeconds = 3.f;
    static constexpr float kMaxRetrySeconds = 60.f;
    static constexpr std::uint32_t kHeartbeatProbeMs = 60000;
    static constexpr double kGoldenRatio = 0.6180339887498949;

    /// window and packNode belong to the engine, which outlives the listener; either may be null.
    HLFrameListener(Ogre::RenderWindow* window, Ogre::SceneNode* packNode, HLFrameServices services);
    ~HLFrameListener() override;
    HLFrameListener(const HLFrameListener&) = delete;
    HLFrameListener& operator=(const HLFrameListener&) = delete;

    /// The frame listener of the process (the last one constructed and still alive), or null.
    static HLFrameListener* Current();

    /// False ends the render loop.
    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    bool frameEnded(const Ogre::FrameEvent& event) override;

    /// The close sequence: farewell page, toy stopped, main menu hidden, "event_close", login dialog to the
    /// tray. The loop then ends on the first later frame in which the goodbye sequence has finished.
    void RequestExit();
    /// Puts the window's centre at the golden-ratio point of the desktop.
    void PlaceOnDesktop();
    void SetTopmost(bool topmost);
    /// The ask bubble and the HTML message window follow the pet window; the latter's placement result.
    bool PlacePopups();
    /// The ask bubble follows the pet every frame; the camera itself stays still.
    void moveCamera();

    /// The pet window's mouse messages (dragging, clicks, touch, the right-click menu); always true.
    bool OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// The pet window's keys (touch cursor, turning the pet); false after Esc or Q.
    bool OnKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// The input handling behind both, also for the window's moves, hover and leave.
    CPetInput& Input() { return *input_; }

    bool IsQuitting() const { return quitting_; }
    bool IsPetHidden() const { return petHidden_; }
    bool IsFirstFrame() const { return firstFrame_; }
    float GetBackoff() const { return backoff_; }
    float GetRetryTimer() const { return retryTimer_; }
    float GetRunTime() const { return runTime_; }
    float GetLastFrameTime() const { return lastFrameTime_; }

private:
    bool ExitMayEnd();
    void WatchHeartbeat();
    void Reconnect(float dt);
    void ShowPet();
    void HidePet();
    /// The pet's own update: tick (unless a wide-window toy holds it), animation, first-frame work, dispatch.
    void UpdatePet(float dt, bool allowFirstFrame);
    void DoFirstFrame();
    void Log(const char* text, const char* colour);

    Ogre::RenderWindow* window_;
    Ogre::SceneNode* packNode_;
    HLFrameServices services_;
    CMessageSystem& bus_;
    CPetWidgetManager& widgets_;
    CSystemSetting& settings_;

    bool quitting_ = false;
    bool quitArmed_ = false;
    std::uint32_t quitStartMs_ = 0;
    bool petHidden_ = false;
    bool firstFrame_ = true;
    float lastFrameTime_ = 0.f;
    float retryTimer_ = 0.f;
    float backoff_ = 0.f;
    float runTime_ = 0.f;
    std::unique_ptr<CPetInput> input_;
};

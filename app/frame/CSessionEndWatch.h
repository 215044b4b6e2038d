#pragma once
#include "app/frame/IFrameService.h"
#include "platform/WinTypes.h"

#include <functional>

/// Turns the end of the session (SIGTERM, as the session manager and shutdown send it) into
/// WM_QUERYENDSESSION for the main window. The signal handler only raises a flag; the frame loop polls it
/// and posts the message, so no work runs inside the handler.
class CSessionEndWatch : public IFrameService
{
public:
    using Poster = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    explicit CSessionEndWatch(Poster post);

    /// Installs the SIGTERM handler for the process (once; later calls do nothing).
    static void InstallSignalHandler();
    /// Makes the signal end the process whatever its main thread is doing (once; later calls do nothing). A
    /// thread of the watch's own ends the toolkit's modal loops, which keep frames from running, so the frame
    /// loop takes its usual way out; when the process still runs `graceMs` after the signal, that thread calls
    /// `lastResort` (which should save what it can, bounded in time) and ends the process.
    static void ArmBackstop(std::function<void()> lastResort, int graceMs = kBackstopGraceMs);
    static constexpr int kBackstopGraceMs = 2000;
    /// Raises the flag as the signal does (tests, and callers that learn of the session end otherwise).
    static void RaiseFlag();
    /// Starts the armed backstop's count as the signal does, for a session's end learnt otherwise (the display
    /// gone); nothing when it is not armed.
    static void TriggerBackstop();

    void Update(const Ogre::FrameEvent& event) override;
    /// Posts WM_QUERYENDSESSION once when the flag is up; true when it did.
    bool Poll();

private:
    Poster post_;
};

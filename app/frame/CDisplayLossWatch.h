#pragma once
#include "app/frame/IFrameService.h"

#include <functional>

/// The end of the desktop session as the display shows it. When the X server goes away under the client, the
/// toolkit and the X library would each end the process through exit(), whose static destructors then take
/// down dialogs after the application is gone. The watch sees the broken connection first (the X library's IO
/// error handler, the toolkit's warning just before its exit, and a check on every frame) and takes it as the
/// session's end instead: the close sequence is asked for (WM_QUERYENDSESSION's flag), what must survive is
/// saved, and the process ends at once with code 1, with no crash and no report.
class CDisplayLossWatch : public IFrameService
{
public:
    /// What the session's end does on the main thread before the process ends with code 1 (the save); it must
    /// return in bounded time and touch no window: the display is gone.
    using SessionEnd = std::function<void()>;

    /// Installs the handlers; called on the main thread once the toolkit is connected to the display (the
    /// toolkit sets the X library's handler of its own, which this one replaces). From then on SIGPIPE is
    /// ignored, so that a write to a display that is gone fails instead of ending the process. Later calls only
    /// replace the session's end.
    static void Install(SessionEnd sessionEnd);
    /// True when the toolkit's connection to the display is broken.
    static bool DisplayLost();
    /// Ends the session because the display is gone; `how` says where it was seen. Never returns on the main
    /// thread; another thread raises the session's end for the frame loop and waits for the process to end.
    [[noreturn]] static void OnDisplayLost(const char* how);

    void Update(const Ogre::FrameEvent& event) override;
};

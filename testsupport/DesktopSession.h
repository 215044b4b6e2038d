#pragma once
#include <QImage>

#include <sys/types.h>

struct _XDisplay;

namespace hltest
{
/// The X desktop a display test runs on: a window manager and a compositing manager (started when none
/// runs, stopped at the end), and screenshots of the whole screen.
class DesktopSession
{
public:
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool Ready() const { return display_ != nullptr; }
    /// The whole screen as it is shown now.
    QImage Screenshot() const;

private:
    bool WindowManagerRuns() const;
    bool CompositorRuns() const;
    /// Waits (bounded) until the window manager frames and shows a window of ours.
    void WaitUntilManaging();
    pid_t Spawn(const char* program, const char* option);

    _XDisplay* display_ = nullptr;
    pid_t windowManager_ = 0;
    pid_t compositor_ = 0;
};
} // namespace hltest

#pragma once
#include <QImage>
#include <QSize>

#include <memory>
#include <string>
#include <sys/types.h>

struct _XDisplay;

namespace hltest
{
class XvfbServer;

/// The X desktop a display test runs on: a window manager and a compositing manager (started when none
/// runs, stopped at the end), and screenshots of the whole screen.
class DesktopSession
{
public:
    /// On the test's display (DISPLAY).
    DesktopSession();
    /// On an X screen of this size of its own (Xvfb), which the process's DISPLAY names while the session
    /// lasts: the windows and programs the test makes after it use that screen.
    explicit DesktopSession(QSize screen);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool Ready() const { return display_ != nullptr; }
    /// The whole screen as it is shown now.
    QImage Screenshot() const;

private:
    void Start();
    /// Starts the X server; false when it did not come up.
    bool StartServer(QSize screen);
    bool WindowManagerRuns() const;
    bool CompositorRuns() const;
    /// Waits (bounded) until the window manager frames and shows a window of ours.
    void WaitUntilManaging();
    pid_t Spawn(const char* program, const char* option);

    _XDisplay* display_ = nullptr;
    pid_t windowManager_ = 0;
    pid_t compositor_ = 0;
    std::unique_ptr<XvfbServer> server_;
    /// DISPLAY before the session's own server, restored at its end.
    std::string outerDisplay_;
};
} // namespace hltest

/*
 * Sets up the X desktop a display test runs on. The sized constructor first starts an Xvfb screen
 * of its own and points DISPLAY at it, because Start opens its connection with
 * XOpenDisplay(nullptr), which reads DISPLAY. Start then spawns a window manager and a compositing
 * manager, but only when none already answers on that display. The one connection is shared by the
 * running checks, the probe window and Screenshot. The destructor ends only the helpers it
 * spawned, closes the connection, stops the server and puts back the outer DISPLAY.
 */
#include "testsupport/DesktopSession.h"

#include "platform/desktop/X11Session.h"
#include "testsupport/EndChild.h"
#include "testsupport/Wait.h"
#include "testsupport/XvfbServer.h"

#include <QElapsedTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <functional>
#include <spawn.h>
#include <string>
#include <vector>

extern char** environ;

namespace hltest
{

DesktopSession::DesktopSession()
{
    Start();
}

DesktopSession::DesktopSession(QSize screen)
{
    // Saved before StartServer overwrites DISPLAY, so the destructor can restore it; when DISPLAY
    // was unset this stays empty and DISPLAY is unset again.
    if (const char* outer = std::getenv("DISPLAY"))
        outerDisplay_ = outer;
    // When the server does not come up, Start is skipped and display_ stays null, so Ready() is
    // false.
    if (StartServer(screen))
        Start();
}

bool DesktopSession::StartServer(QSize screen)
{
    server_ = std::make_unique<XvfbServer>(screen, std::vector<std::string>{"+extension", "Composite"});
    if (server_->Display().empty())
        return false;
    ::setenv("DISPLAY", server_->Display().c_str(), 1);
    return true;
}

void DesktopSession::Start()
{
    // The assignment inside the condition is what sets display_; with no DISPLAY or a failed
    // connection nothing is spawned and Ready() is false.
    if (!std::getenv("DISPLAY") || !(display_ = XOpenDisplay(nullptr)))
        return;
    if (!WindowManagerRuns())
    {
        windowManager_ = Spawn("openbox", "--sm-disable");
        // This 5 s wait may time out, so its result is checked again: WaitUntilManaging only runs
        // once the manager has named itself.
        WaitFor([this] { return WindowManagerRuns(); }, 5000);
        if (WindowManagerRuns())
            WaitUntilManaging();
    }
    if (!CompositorRuns())
    {
        compositor_ = Spawn("xcompmgr", "-n");
        // Nothing is checked after this wait: a compositor that does not show up within 5 s leaves
        // the session without one.
        WaitFor([this] { return CompositorRuns(); }, 5000);
    }
}

void DesktopSession::WaitUntilManaging()
{
    // The manager names itself before it has finished starting, and on a busy machine a window mapped in that
    // time was never shown. A window of our own, framed and shown by it, says it has started.
    const Window root = DefaultRootWindow(display_);
    // An 8x8 borderless window at 0,0; a manager that manages it reparents it into its frame.
    const Window probe = XCreateSimpleWindow(display_, root, 0, 0, 8, 8, 0, 0, 0);
    XMapWindow(display_, probe);
    XSync(display_, False);
    QElapsedTimer asked;
    asked.start();
    WaitFor(
        [&]
        {
            XWindowAttributes attributes;
            Window parent = 0, *children = nullptr, top = 0;
            unsigned count = 0;
            if (XQueryTree(display_, probe, &top, &parent, &children, &count) && children)
                XFree(children);
            // A parent other than the root means the manager has framed the probe, and viewable
            // means it also showed it.
            if (XGetWindowAttributes(display_, probe, &attributes) && attributes.map_state == IsViewable &&
                parent != root)
                return true;
            // If the probe is still not framed 2 s after the last map request, it is mapped again;
            // the whole wait gives up after 30 s.
            if (asked.elapsed() > 2000)
            {
                // Asked while the manager was starting: ask again.
                XMapWindow(display_, probe);
                XSync(display_, False);
                asked.restart();
            }
            return false;
        },
        30000);
    // Destroyed whether or not the wait succeeded, and synced so the manager drops it before the
    // test maps its own windows.
    XDestroyWindow(display_, probe);
    XSync(display_, False);
}

DesktopSession::~DesktopSession()
{
    // A pid of 0 (never spawned, or the spawn failed) is skipped by EndChild, so helpers that were
    // already running are left alone.
    for (pid_t child : {compositor_, windowManager_})
        EndChild(child);
    if (display_)
        XCloseDisplay(display_);
    if (server_)
    {
        server_->End();
        // DISPLAY is only restored when this session set it, that is when it started its own
        // server.
        if (outerDisplay_.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", outerDisplay_.c_str(), 1);
    }
}

pid_t DesktopSession::Spawn(const char* program, const char* option)
{
    pid_t pid = 0;
    char* args[] = {const_cast<char*>(program), const_cast<char*>(option), nullptr};
    // posix_spawnp searches PATH for the program; 0 stands for failure, and the child inherits
    // environ, including a DISPLAY set by StartServer.
    return posix_spawnp(&pid, program, nullptr, nullptr, args, environ) == 0 ? pid : 0;
}

bool DesktopSession::WindowManagerRuns() const
{
    // The test display lives across tests: a manager an earlier test killed leaves its root property behind.
    return X11Session::WindowManagerRuns(display_);
}

bool DesktopSession::CompositorRuns() const
{
    // A compositing manager owns the selection _NET_WM_CM_S followed by the screen number, for
    // example _NET_WM_CM_S0 on screen 0.
    const Atom selection =
        XInternAtom(display_, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(display_))).c_str(), False);
    return XGetSelectionOwner(display_, selection) != None;
}

QImage DesktopSession::Screenshot() const
{
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    XImage* image = XGetImage(display_, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage shot(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(shot.scanLine(y));
        for (int x = 0; x < attributes.width; ++x)
            line[x] = 0xff000000u | (XGetPixel(image, x, y) & 0xffffffu);
    }
    XDestroyImage(image);
    return shot;
}
} // namespace hltest

/*
 * Reads the root window's _NET_ACTIVE_WINDOW, then scans that window's _NET_WM_STATE atoms for the
 * full-screen atom, all while holding the session's lock. nullopt means there is no display
 * connection. A missing or None active window counts as not full-screen.
 */
#include "app/frame/CX11FullScreenQuery.h"

#include "platform/desktop/X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

CX11FullScreenQuery::CX11FullScreenQuery() : session_(std::make_unique<X11Session>()) {}

CX11FullScreenQuery::~CX11FullScreenQuery() = default;

std::optional<bool> CX11FullScreenQuery::IsActiveWindowFullScreen()
{
    std::lock_guard<std::mutex> lock(session_->Lock());
    Display* display = session_->Get();
    if (!display)
        return std::nullopt;
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);

    // The trap stays in scope across both property reads.
    X11Session::ErrorTrap trap(display);
    const std::vector<unsigned long> activeWindow =
        X11Session::ReadList(display, DefaultRootWindow(display), active, XA_WINDOW, 1);
    if (activeWindow.empty() || activeWindow.front() == None)
        return false;
    // At most 1024 state atoms are read, and any one equal to the full-screen atom answers true.
    for (unsigned long atom :
         X11Session::ReadList(display, static_cast<Window>(activeWindow.front()), state, XA_ATOM, 1024))
        if (atom == fullScreen)
            return true;
    return false;
}

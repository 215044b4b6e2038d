/*
 * Answers the window-state questions by reading a window's _NET_WM_STATE atom list through the X
 * session under its lock. A window counts as maximised only when both the vertical and the
 * horizontal atoms are listed.
 */
#include "app/input/X11WindowStateQuery.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

bool X11WindowStateQuery::IsMaximised(HWND window)
{
    static const char* const kNames[] = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};
    return HasStates(window, kNames, 2);
}

bool X11WindowStateQuery::IsHidden(HWND window)
{
    static const char* const kNames[] = {"_NET_WM_STATE_HIDDEN"};
    return HasStates(window, kNames, 1);
}

bool X11WindowStateQuery::HasStates(HWND window, const char* const* names, int count)
{
    std::lock_guard<std::mutex> lock(session_.Lock());
    Display* display = session_.Get();
    if (!display || window == 0)
        return false;
    X11Session::ErrorTrap trap(display);
    // With only_if_exists True no atom is created; an atom nobody interned cannot be listed on any
    // window, so the answer is false.
    const Atom property = XInternAtom(display, "_NET_WM_STATE", True);
    if (property == None)
        return false;
    const std::vector<unsigned long> states =
        X11Session::ReadList(display, static_cast<XID>(window), property, XA_ATOM, 64);
    for (int i = 0; i < count; ++i)
    {
        const Atom wanted = XInternAtom(display, names[i], True);
        if (wanted == None || std::find(states.begin(), states.end(), wanted) == states.end())
            return false;
    }
    return true;
}

#pragma once
#include "app/input/IWindowStateQuery.h"
#include "platform/desktop/X11Session.h"

/// Window states as the window manager publishes them in each client's _NET_WM_STATE.
class X11WindowStateQuery : public IWindowStateQuery
{
public:
    bool IsMaximised(HWND window) override;
    bool IsHidden(HWND window) override;

private:
    /// Whether the window's _NET_WM_STATE holds every one of the named atoms (false without a display).
    bool HasStates(HWND window, const char* const* names, int count);

    X11Session session_;
};

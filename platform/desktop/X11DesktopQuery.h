#pragma once
#include "platform/desktop/IDesktopQuery.h"

#include <memory>

class X11Session;

/// The desktop as Xlib shows it: the pointer on the root window and the managed windows in stacking order
/// (the window manager's _NET_CLIENT_LIST_STACKING, else the root's children).
class X11DesktopQuery : public IDesktopQuery
{
public:
    X11DesktopQuery();
    ~X11DesktopQuery() override;

    bool CursorPosition(POINT& point) override;
    bool CursorWhileLeftHeld(POINT& point) override;
    std::vector<DesktopWindowInfo> TopLevelWindows() override;
    bool WindowRect(HWND window, RECT& rect) override;

private:
    bool QueryPointer(POINT& point, bool onlyWhileLeftHeld);

    std::unique_ptr<X11Session> session_;
};

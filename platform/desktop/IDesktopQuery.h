#pragma once
#include "platform/WinTypes.h"

#include <string>
#include <vector>

/// A visible top-level window as the desktop helpers see it.
struct DesktopWindowInfo
{
    RECT rect;
    HWND handle = 0;
    std::string title;
    /// A panel or dock the window manager keeps at a screen edge (a taskbar, a tray host).
    bool panel = false;
};

/// What the desktop helpers read from the window system: the cursor and the top-level windows. The X11 form
/// lives in X11DesktopQuery; tests install a fake.
class IDesktopQuery
{
public:
    virtual ~IDesktopQuery() = default;
    /// The cursor in screen coordinates; false when it cannot be read.
    virtual bool CursorPosition(POINT& point) = 0;
    /// The cursor as CursorPosition reads it, but only while the left button is down at this moment (not as the
    /// program's own messages last told it); false once it is up or when the cursor cannot be read.
    virtual bool CursorWhileLeftHeld(POINT& point) { return CursorPosition(point); }
    /// The visible top-level windows in z-order, topmost first.
    virtual std::vector<DesktopWindowInfo> TopLevelWindows() = 0;
    /// A window's screen rectangle; false when the window is unknown.
    virtual bool WindowRect(HWND window, RECT& rect) = 0;

    /// The query in force: the one installed, else the window system's own (created on first use).
    static IDesktopQuery& Current();
    /// Puts query in force (null restores the window system's own); returns the previous installed one.
    static IDesktopQuery* Install(IDesktopQuery* query);
};

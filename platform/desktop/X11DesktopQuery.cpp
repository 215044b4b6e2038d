/*
 * Answers desktop queries from Xlib over one session that opens the display on first use. Each
 * public call holds the session's lock for its whole run and fails when no display opens.
 * TopLevelWindows takes the stacking order, reverses it to topmost first, and keeps only viewable
 * InputOutput windows, each with its frame-inclusive rectangle, title and dock flag. An ErrorTrap
 * spans the walk, so a window that disappears between two reads only fails its own requests.
 * Pointer reads can be limited to the moments while the left button is down.
 */
#include "platform/desktop/X11DesktopQuery.h"

#include "platform/desktop/X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <mutex>

namespace
{
std::vector<Window> ReadWindowList(Display* display, Window root, const char* property)
{
    // True asks only for an existing atom: if no client ever interned the name, None comes back
    // and no list is read.
    const Atom atom = XInternAtom(display, property, True);
    if (atom == None)
        return {};
    // Reads at most 65536 windows.
    const std::vector<unsigned long> items = X11Session::ReadList(display, root, atom, XA_WINDOW, 65536);
    return std::vector<Window>(items.begin(), items.end());
}

// Bottom-most first, like both sources deliver it.
std::vector<Window> StackingOrder(Display* display, Window root)
{
    std::vector<Window> windows;
    // A window manager that died without cleaning up leaves its client list on the root window.
    if (X11Session::WindowManagerRuns(display))
        windows = ReadWindowList(display, root, "_NET_CLIENT_LIST_STACKING");
    if (!windows.empty())
        return windows;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A root with no children may return a null array, which is why children is checked. Xlib
    // allocated it, so XFree releases it.
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children)
    {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

std::string WindowTitle(Display* display, Window window)
{
    std::string title;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", True);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    if (netName != None && utf8 != None)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
    }
    // Falls back to WM_NAME when the UTF-8 name is missing or empty.
    if (title.empty())
    {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name)
        {
            title = name;
            XFree(name);
        }
    }
    return title;
}

bool IsPanel(Display* display, Window window)
{
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", True);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", True);
    if (type == None || dock == None)
        return false;
    // A window may list several types. It counts as a panel when any of the first 16 is DOCK.
    const std::vector<unsigned long> types = X11Session::ReadList(display, window, type, XA_ATOM, 16);
    return std::find(types.begin(), types.end(), dock) != types.end();
}

// The frame the window manager draws around a window (left, right, top, bottom), or none.
void AddFrameExtents(Display* display, Window window, RECT& rect)
{
    const Atom atom = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (atom == None)
        return;
    const std::vector<unsigned long> extents = X11Session::ReadList(display, window, atom, XA_CARDINAL, 4);
    // A missing property, or any length other than four, leaves the rectangle as the client area
    // alone.
    if (extents.size() != 4)
        return;
    // The order is left, right, top, bottom. Extents (2, 2, 30, 2) on a client at (100, 100, 500,
    // 400) give (98, 70, 502, 402).
    rect.left -= static_cast<long>(extents[0]);
    rect.right += static_cast<long>(extents[1]);
    rect.top -= static_cast<long>(extents[2]);
    rect.bottom += static_cast<long>(extents[3]);
}

// The window's rectangle on the screen as the user sees it: with the title bar and borders the window
// manager draws, like a window rectangle that includes its frame.
bool ScreenRect(Display* display, Window window, RECT& rect, bool* viewable)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translating the window's own origin to root coordinates yields its screen position, even for
    // a window reparented into a frame.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    rect.left = x;
    rect.top = y;
    rect.right = x + attributes.width;
    rect.bottom = y + attributes.height;
    AddFrameExtents(display, window, rect);
    if (viewable)
        *viewable = attributes.map_state == IsViewable && attributes.c_class == InputOutput;
    return true;
}
} // namespace

X11DesktopQuery::X11DesktopQuery() : session_(std::make_unique<X11Session>()) {}

X11DesktopQuery::~X11DesktopQuery() = default;

bool X11DesktopQuery::CursorPosition(POINT& point)
{
    return QueryPointer(point, false);
}

bool X11DesktopQuery::CursorWhileLeftHeld(POINT& point)
{
    return QueryPointer(point, true);
}

bool X11DesktopQuery::QueryPointer(POINT& point, bool onlyWhileLeftHeld)
{
    // The lock serialises use of the single display connection across threads.
    std::lock_guard<std::mutex> lock(session_->Lock());
    Display* display = session_->Get();
    if (!display)
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return false;
    // The mask is the button state at the server now, so a release that is still queued in the
    // program's events already reads as up.
    if (onlyWhileLeftHeld && !(mask & Button1Mask))
        return false;
    point.x = rootX;
    point.y = rootY;
    return true;
}

std::vector<DesktopWindowInfo> X11DesktopQuery::TopLevelWindows()
{
    std::lock_guard<std::mutex> lock(session_->Lock());
    std::vector<DesktopWindowInfo> result;
    Display* display = session_->Get();
    if (!display)
        return result;
    // It must outlive every request that touches a listed window. Its destructor syncs, so late
    // errors are still swallowed.
    X11Session::ErrorTrap trap(display);
    std::vector<Window> order = StackingOrder(display, DefaultRootWindow(display));
    // Both sources list bottom-most first, and callers want topmost first.
    std::reverse(order.begin(), order.end());
    for (Window window : order)
    {
        DesktopWindowInfo info;
        bool viewable = false;
        if (!ScreenRect(display, window, info.rect, &viewable) || !viewable)
            continue;
        info.handle = static_cast<HWND>(window);
        info.title = WindowTitle(display, window);
        info.panel = IsPanel(display, window);
        result.push_back(std::move(info));
    }
    return result;
}

bool X11DesktopQuery::WindowRect(HWND window, RECT& rect)
{
    std::lock_guard<std::mutex> lock(session_->Lock());
    Display* display = session_->Get();
    // A zero handle never names a window, so it fails without a request.
    if (!display || window == 0)
        return false;
    X11Session::ErrorTrap trap(display);
    return ScreenRect(display, static_cast<Window>(window), rect, nullptr);
}

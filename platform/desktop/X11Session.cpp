/*
 * Holds a lazily opened display with the mutex callers lock around it. Static helpers read 32-bit
 * list properties and check that a window manager is alive. ErrorTrap swaps in a handler that
 * ignores X errors for its lifetime.
 */
#include "platform/desktop/X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

X11Session::~X11Session()
{
    if (display_)
        XCloseDisplay(display_);
}

Display* X11Session::Get()
{
    // tried_ means a failed open is not retried: later calls return null at once.
    if (!tried_)
    {
        tried_ = true;
        display_ = XOpenDisplay(nullptr);
    }
    return display_;
}

std::vector<unsigned long> X11Session::ReadList(Display* display, XID window, unsigned long property,
                                                unsigned long type, long maxItems)
{
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Only format 32 is taken. Xlib returns such items as an array of long, so each one maps onto
    // one unsigned long.
    if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data && format == 32)
    {
        const auto* list = reinterpret_cast<const unsigned long*>(data);
        items.assign(list, list + count);
    }
    if (data)
        XFree(data);
    return items;
}

bool X11Session::WindowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    // The root must name exactly one check window.
    const std::vector<unsigned long> named = ReadList(display, DefaultRootWindow(display), check, XA_WINDOW, 1);
    if (named.size() != 1)
        return false;
    ErrorTrap trap(display); // the named window may be gone: BadWindow
    const std::vector<unsigned long> self = ReadList(display, named.front(), check, XA_WINDOW, 1);
    // A live manager's check window names itself. A stale root entry points at a window that is
    // gone, or at one that names something else.
    return self.size() == 1 && self.front() == named.front();
}

X11Session::ErrorTrap::ErrorTrap(Display* display)
    : display_(display), previous_(reinterpret_cast<int (*)(Display*, void*)>(XSetErrorHandler(IgnoreError)))
{
}

X11Session::ErrorTrap::~ErrorTrap()
{
    // Flushing and waiting here makes errors from earlier requests arrive while IgnoreError is
    // still installed, before the previous handler returns.
    XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

#include "app/frame/CX11FullScreenQuery.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

struct CX11FullScreenQuery::Connection
{
    Display* display = nullptr;
    bool tried = false;

    Display* Get()
    {
        if (!tried)
        {
            tried = true;
            display = XOpenDisplay(nullptr);
        }
        return display;
    }
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
};

namespace
{
// The active window may close between the two reads; Xlib's default handler would end the process on the
// resulting BadWindow. While a query runs, errors only make the failed call fail.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : display_(display), previous_(XSetErrorHandler(IgnoreError)) {}
    ~ErrorTrap()
    {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    Display* display_;
    XErrorHandler previous_;
};

/// The 32-bit items of a property of the given type; empty when it is missing or unreadable.
std::vector<unsigned long> ReadList(Display* display, Window window, Atom property, Atom type)
{
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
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
} // namespace

CX11FullScreenQuery::CX11FullScreenQuery() : connection_(std::make_unique<Connection>()) {}

CX11FullScreenQuery::~CX11FullScreenQuery() = default;

std::optional<bool> CX11FullScreenQuery::IsActiveWindowFullScreen()
{
    Display* display = connection_->Get();
    if (!display)
        return std::nullopt;
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);

    ErrorTrap trap(display);
    const std::vector<unsigned long> activeWindow = ReadList(display, DefaultRootWindow(display), active, XA_WINDOW);
    if (activeWindow.empty() || activeWindow.front() == None)
        return false;
    for (unsigned long atom : ReadList(display, static_cast<Window>(activeWindow.front()), state, XA_ATOM))
        if (atom == fullScreen)
            return true;
    return false;
}

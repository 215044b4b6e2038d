#include "testsupport/XWindowTree.h"

#include "platform/PetWindowNames.h"
#include "testsupport/Wait.h"
#include "testsupport/X11WindowTitle.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace hltest
{
namespace
{
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

/// The WM_CLASS hint's class (res_class) or instance (res_name).
std::string ClassHint(Display* display, Window window, bool instance)
{
    XClassHint hint{};
    std::string name;
    if (XGetClassHint(display, window, &hint))
    {
        const char* part = instance ? hint.res_name : hint.res_class;
        if (part)
            name = part;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return name;
}
} // namespace

XWindowTree::XWindowTree() : display_(XOpenDisplay(nullptr))
{
    XSetErrorHandler(IgnoreXErrors);
}

XWindowTree::~XWindowTree()
{
    if (display_)
        XCloseDisplay(display_);
}

Window XWindowTree::Root() const
{
    return DefaultRootWindow(display_);
}

const char* XWindowTree::PetClass()
{
    return hl::PetWindow::kClassName;
}

std::optional<Window> XWindowTree::Walk(const Match& visit, Order order)
{
    if (!display_)
        return std::nullopt;
    XSync(display_, False);
    return WalkFrom(Root(), visit, order);
}

std::optional<Window> XWindowTree::WalkFrom(Window window, const Match& visit, Order order)
{
    XWindowAttributes attributes;
    if (window != Root() && XGetWindowAttributes(display_, window, &attributes) && visit(window, attributes))
        return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (XQueryTree(display_, window, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && !found; ++i)
            found = WalkFrom(children[order == Order::BottomFirst ? i : count - 1 - i], visit, order);
    if (children)
        XFree(children);
    return found;
}

std::optional<Window> XWindowTree::Find(const Match& match, Order order)
{
    return Walk([&](Window w, const XWindowAttributes& a) { return a.map_state == IsViewable && match(w, a); }, order);
}

std::vector<Window> XWindowTree::FindAll(const Match& match)
{
    std::vector<Window> all;
    Walk(
        [&](Window w, const XWindowAttributes& a)
        {
            if (a.map_state == IsViewable && match(w, a))
                all.push_back(w);
            return false;
        });
    return all;
}

std::optional<Window> XWindowTree::WaitFor(const Match& match, int timeoutMs, Order order)
{
    std::optional<Window> found;
    hltest::WaitFor([&] { return (found = Find(match, order)).has_value(); }, timeoutMs);
    return found;
}

std::string XWindowTree::Title(Window window) const
{
    return X11WindowTitle(display_, window);
}

std::string XWindowTree::Class(Window window) const
{
    return ClassHint(display_, window, false);
}

std::string XWindowTree::Instance(Window window) const
{
    return ClassHint(display_, window, true);
}

pid_t XWindowTree::Pid(Window window) const
{
    const Atom atom = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display_, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

bool XWindowTree::Viewable(Window window) const
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

QPoint XWindowTree::RootPosition(Window window) const
{
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return QPoint(x, y);
}

QRect XWindowTree::Rect(Window window) const
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable)
        return QRect();
    return QRect(RootPosition(window), QSize(a.width, a.height));
}

std::optional<QRect> XWindowTree::WaitUntilPlaced(Window pet, int timeoutMs)
{
    return WaitUntilStill([&] { return Rect(pet); }, timeoutMs, 5, 200,
                          [](const QRect& r) { return !r.isEmpty() && r.size() != PetFirstSize(); });
}

QImage XWindowTree::Grab(Window window) const
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a))
        return QImage();
    XImage* image = XGetImage(display_, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage shot(a.width, a.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height; ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(shot.scanLine(y));
        for (int x = 0; x < a.width; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            line[x] = a.depth == 32 ? static_cast<QRgb>(p) : (0xff000000u | (p & 0xffffffu));
        }
    }
    XDestroyImage(image);
    return shot;
}

XWindowTree::Match XWindowTree::Sized(QSize size, bool titled)
{
    return [this, size, titled](Window w, const XWindowAttributes& a)
    { return a.width == size.width() && a.height == size.height() && (!titled || Title(w) == hl::PetWindow::kTitle); };
}

XWindowTree::Match XWindowTree::OwnSized(QSize size)
{
    return [this, size](Window w, const XWindowAttributes& a)
    { return a.width == size.width() && a.height == size.height() && !Class(w).empty(); };
}

std::optional<Window> XWindowTree::WaitForPetWindowOf(pid_t pid, int timeoutMs)
{
    return WaitFor([this, pid](Window w, const XWindowAttributes&) { return Class(w) == PetClass() && Pid(w) == pid; },
                   timeoutMs);
}

bool XWindowTree::WaitGone(const Match& match, int timeoutMs)
{
    return hltest::WaitFor([&] { return !Find(match).has_value(); }, timeoutMs);
}

std::vector<Window> XWindowTree::Stacking() const
{
    std::vector<Window> order;
    if (!display_)
        return order;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_),
                           XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", False), 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32)
    {
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        order.assign(windows, windows + count);
    }
    if (data)
        XFree(data);
    return order;
}

bool XWindowTree::StackedAbove(Window upper, Window lower) const
{
    const std::vector<Window> order = Stacking();
    const auto u = std::find(order.begin(), order.end(), upper);
    const auto l = std::find(order.begin(), order.end(), lower);
    return u != order.end() && l != order.end() && u > l;
}
} // namespace hltest

/*
 * Searches the X window tree of the display DISPLAY names, for tests that look for the pet's
 * windows. One connection is opened in the constructor and shared by every query. Walk visits
 * windows depth-first from the root; Find, FindAll and the waits keep the viewable windows a Match
 * accepts. The property helpers read WM_CLASS, _NET_WM_PID, frame extents, the active window and
 * the stacking list. Grab and OnThePet read a window's pixels to find a point on the pet's opaque,
 * uncovered area. X errors are ignored for the whole process, so a window that vanishes mid-query
 * only makes that query come back empty.
 */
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
    // Returning 0 makes Xlib go on after an error instead of running its default handler, which
    // exits the process; windows can disappear between two requests.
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
        // XGetClassHint allocates both strings, so both are freed whichever part was asked for.
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return name;
}
} // namespace

XWindowTree::XWindowTree() : display_(XOpenDisplay(nullptr))
{
    // The handler is set for the whole process, not just this connection, and stays in place after
    // this object is destroyed.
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
    // Syncs so the server has handled every request sent so far before the tree is read.
    XSync(display_, False);
    return WalkFrom(Root(), visit, order);
}

std::optional<Window> XWindowTree::WalkFrom(Window window, const Match& visit, Order order)
{
    XWindowAttributes attributes;
    // The root is never passed to visit. A window destroyed before its attributes are read is not
    // visited, and its XQueryTree then fails too, which ends that branch.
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
    // map_state is IsViewable only when the window and all its ancestors are mapped, so windows
    // inside hidden parents are skipped.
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
            // Returning false keeps the walk going, so every match is collected and the children
            // of a match are visited too.
            return false;
        });
    return all;
}

std::optional<Window> XWindowTree::WaitFor(const Match& match, int timeoutMs, Order order)
{
    std::optional<Window> found;
    // Each poll walks the whole tree again, every 50 ms, and keeps the last Find result, so a
    // timeout gives nullopt.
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
    const std::vector<unsigned long> pid = Property(window, "_NET_WM_PID", XA_CARDINAL, 1);
    // A missing _NET_WM_PID, or one with the wrong size, gives 0.
    return pid.size() == 1 ? static_cast<pid_t>(pid.front()) : 0;
}

std::vector<unsigned long> XWindowTree::Property(Window window, const char* name, Atom type, long most) const
{
    std::vector<unsigned long> items;
    if (!display_)
        return items;
    Atom actual;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Xlib hands 32-bit items over as longs.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, most, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data && format == 32)
    {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

std::vector<std::string> XWindowTree::AtomNames(Window window, const char* name) const
{
    std::vector<std::string> names;
    for (const unsigned long atom : Property(window, name, XA_ATOM))
        if (char* atomName = XGetAtomName(display_, static_cast<Atom>(atom)))
        {
            names.emplace_back(atomName);
            XFree(atomName);
        }
    return names;
}

bool XWindowTree::Lists(Window window, const char* name, const char* atom) const
{
    const std::vector<std::string> names = AtomNames(window, name);
    return std::find(names.begin(), names.end(), atom) != names.end();
}

QRect XWindowTree::FrameRect(Window window) const
{
    QRect rect = Rect(window);
    const std::vector<unsigned long> e = Property(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    // _NET_FRAME_EXTENTS is left, right, top, bottom. A 100x80 window at 10,30 with extents
    // 2,2,20,2 gives a frame at 8,10 of size 104x102. A window that is not viewable keeps its
    // empty rect.
    if (!rect.isEmpty() && e.size() == 4)
        rect.adjust(-static_cast<int>(e[0]), -static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3]));
    return rect;
}

bool XWindowTree::Framed(Window window) const
{
    return Property(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4).size() == 4;
}

Window XWindowTree::Active() const
{
    if (!display_)
        return 0;
    // Syncs so the server has handled this connection's earlier requests before the property is
    // read.
    XSync(display_, False);
    const std::vector<unsigned long> active = Property(Root(), "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
    return active.size() == 1 ? static_cast<Window>(active.front()) : 0;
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
    // Translates the window's origin into root coordinates; if the call fails, x and y stay 0.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return QPoint(x, y);
}

QRect XWindowTree::Rect(Window window) const
{
    XWindowAttributes a;
    // A window that is not viewable gives an empty rect, which the callers treat as not shown.
    if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable)
        return QRect();
    return QRect(RootPosition(window), QSize(a.width, a.height));
}

std::optional<QRect> XWindowTree::WaitUntilPlaced(Window pet, int timeoutMs)
{
    // The rect counts as settled once five samples after the first match, polled every 200 ms, so
    // it has stayed still for at least a second. An empty rect or one still at PetFirstSize()
    // never counts.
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
            // On a 32-bit-deep window the pixel is copied as is, alpha included; at other depths
            // the low 24 bits are taken as RGB and made opaque.
            line[x] = a.depth == 32 ? static_cast<QRgb>(p) : (0xff000000u | (p & 0xffffffu));
        }
    }
    XDestroyImage(image);
    return shot;
}

QPoint XWindowTree::OnThePet(Window pet, const QRect& covered) const
{
    const QImage frame = Grab(pet);
    const QPoint origin = RootPosition(pet);
    // A pixel counts as seen when it is fully opaque and its root position lies outside covered.
    const auto seen = [&](QPoint at) { return qAlpha(frame.pixel(at)) == 255 && !covered.contains(origin + at); };
    long long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (seen(QPoint(x, y)))
            {
                sx += x;
                sy += y;
                ++n;
            }
    // With no seen pixel, the point falls back to the centre of the grab.
    if (n == 0)
        return origin + frame.rect().center();
    // This is the mean position of the seen pixels. For a shape with a hole it can land on an
    // unseen pixel; seen pixels at (10,5) and (30,5) give (20,5). The loop then moves up row by
    // row until it reaches a seen pixel or row 0.
    QPoint at(static_cast<int>(sx / n), static_cast<int>(sy / n));
    while (at.y() > 0 && !seen(at))
        at.ry() -= 1;
    return origin + at;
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
    // Find already requires the window to be viewable; class and pid together pick one process's
    // pet window when several run.
    return WaitFor([this, pid](Window w, const XWindowAttributes&) { return Class(w) == PetClass() && Pid(w) == pid; },
                   timeoutMs);
}

bool XWindowTree::WaitGone(const Match& match, int timeoutMs)
{
    // Polls until no viewable window matches; it is false when one still does at the timeout.
    return hltest::WaitFor([&] { return !Find(match).has_value(); }, timeoutMs);
}

std::vector<Window> XWindowTree::Stacking() const
{
    if (!display_)
        return {};
    // The EWMH stacking list holds managed client windows from bottom to top; at most 4096 are
    // read.
    const std::vector<unsigned long> order = Property(Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, 4096);
    return std::vector<Window>(order.begin(), order.end());
}

bool XWindowTree::StackedAbove(Window upper, Window lower) const
{
    const std::vector<Window> order = Stacking();
    const auto u = std::find(order.begin(), order.end(), upper);
    const auto l = std::find(order.begin(), order.end(), lower);
    // A later place in the list means higher in the stack; a window the manager does not list
    // gives false.
    return u != order.end() && l != order.end() && u > l;
}
} // namespace hltest

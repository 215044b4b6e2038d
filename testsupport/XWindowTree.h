#pragma once
// The windows of the test's X display as a test looks for them: a walk over the whole window tree (window
// managers put the programs' windows into frames of their own), the pet window found by its class, and what a
// window's properties, place and pixels say. Include after the test framework: Xlib's macros (None, Bool,
// Status) clash with names inside it.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <X11/Xlib.h>

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hltest
{
/// One connection to the test's display (DISPLAY) and the windows on it. Windows come and go while the tree is
/// walked: the errors about vanished windows are ignored, and such a window is simply not found.
class XWindowTree
{
public:
    /// Decides on one window during a walk; the attributes are the window's own.
    using Match = std::function<bool(Window, const XWindowAttributes&)>;
    /// In which order the children of a window are walked: as the server lists them (bottom first) or the
    /// topmost first.
    enum class Order
    {
        BottomFirst,
        TopmostFirst
    };

    XWindowTree();
    ~XWindowTree();
    XWindowTree(const XWindowTree&) = delete;
    XWindowTree& operator=(const XWindowTree&) = delete;

    bool Ready() const { return display_ != nullptr; }
    Display* XDisplay() const { return display_; }
    Window Root() const;

    /// The first viewable window, depth first from the root, that matches.
    std::optional<Window> Find(const Match& match, Order order = Order::BottomFirst);
    /// Every viewable window that matches, depth first from the root, bottom first.
    std::vector<Window> FindAll(const Match& match);
    /// Find, repeated until a window matches; none when none did within the time.
    std::optional<Window> WaitFor(const Match& match, int timeoutMs, Order order = Order::BottomFirst);
    /// Every window below the root (viewable or not) with its attributes, depth first, until `visit` returns
    /// true; that window then.
    std::optional<Window> Walk(const Match& visit, Order order = Order::BottomFirst);

    /// The client's pet window: the viewable window of the pet window's class.
    std::optional<Window> PetWindow() { return FindClass(PetClass()); }
    std::optional<Window> WaitForPetWindow(int timeoutMs) { return WaitForClass(PetClass(), timeoutMs); }
    static const char* PetClass();
    /// The pet window's size as the engine makes it (the content's video mode). The client gives the window its
    /// own size with the first frame; a busy window manager may carry that out seconds later, so a pet window
    /// still at this size has not taken its place yet.
    static QSize PetFirstSize() { return QSize(640, 480); }
    /// The pet window's rectangle once it has left its first size and stood still at its own (five looks 200 ms
    /// apart); none when it did not within the time.
    std::optional<QRect> WaitUntilPlaced(Window pet, int timeoutMs);

    std::optional<Window> FindClass(const std::string& name) { return Find(HasClass(name)); }
    std::optional<Window> WaitForClass(const std::string& name, int timeoutMs)
    {
        return WaitFor(HasClass(name), timeoutMs);
    }
    std::optional<Window> WaitForTitle(const std::string& title, int timeoutMs)
    {
        return WaitFor([this, title](Window w, const XWindowAttributes&) { return Title(w) == title; }, timeoutMs);
    }

    /// The title as the window manager shows it (_NET_WM_NAME, else WM_NAME); empty when there is none.
    std::string Title(Window window) const;
    /// The class (res_class) and instance (res_name) of WM_CLASS; empty when the window has none.
    std::string Class(Window window) const;
    std::string Instance(Window window) const;
    /// The process that owns the window (_NET_WM_PID), 0 when it does not say.
    pid_t Pid(Window window) const;
    /// The 32-bit items of a window's property of this type (XA_CARDINAL, XA_ATOM, XA_WINDOW), at most `most`;
    /// empty when the window has no such property.
    std::vector<unsigned long> Property(Window window, const char* name, Atom type, long most = 64) const;
    /// The names of the atoms a window's atom-list property holds (_NET_WM_STATE, _NET_WM_WINDOW_TYPE).
    std::vector<std::string> AtomNames(Window window, const char* name) const;
    /// Whether the atom-list property lists this atom.
    bool Lists(Window window, const char* name, const char* atom) const;
    /// The window with the frame the window manager drew around it (_NET_FRAME_EXTENTS), in screen pixels; the
    /// window's own rectangle when it says of no frame, empty while it is not viewable.
    QRect FrameRect(Window window) const;
    /// Whether the window manager framed the window: it says how wide the frame is.
    bool Framed(Window window) const;
    /// The window with the keyboard focus as the window manager tells it (_NET_ACTIVE_WINDOW), 0 when none.
    Window Active() const;
    bool Viewable(Window window) const;
    /// Where the window's top-left corner is on the screen.
    QPoint RootPosition(Window window) const;
    /// The window on the screen; empty while it is not viewable.
    QRect Rect(Window window) const;
    /// The window's own pixels (what it holds, whatever covers it); alpha from a 32-bit window, opaque otherwise.
    QImage Grab(Window window) const;
    /// A point on the pet's body in screen pixels (the middle of its opaque pixels, or the nearest opaque pixel
    /// above it where the middle falls between the legs): a press there reaches the pet window, whose clear pixels
    /// let the pointer through. Pixels under `covered` (a window above the pet, in screen pixels) are left out: the
    /// user presses the part of the pet they see. The window's middle when no opaque pixel shows.
    QPoint OnThePet(Window pet, const QRect& covered = QRect()) const;

    /// Matches a window of this size titled "翻滚仔" (the client's own windows); of any title, even a window
    /// manager's frame of that size, when `titled` is false.
    Match Sized(QSize size, bool titled = true);
    /// Matches a program's own window of this size: one with a class. The window manager's frame around a window
    /// has the same size and none; under load it may outlive the window it framed, or come before it.
    Match OwnSized(QSize size);
    /// The viewable pet window of the process `pid` (other programs on the display may have one), waited for.
    std::optional<Window> WaitForPetWindowOf(pid_t pid, int timeoutMs);
    /// Find, repeated until no window matches; false when one still did after the time.
    bool WaitGone(const Match& match, int timeoutMs);
    /// The windows the window manager manages, as it stacks them (bottom first); empty without one.
    std::vector<Window> Stacking() const;
    /// Whether the window manager stacks `upper` above `lower`; false when it does not manage both.
    bool StackedAbove(Window upper, Window lower) const;

private:
    Match HasClass(const std::string& name)
    {
        return [this, name](Window w, const XWindowAttributes&) { return Class(w) == name; };
    }
    std::optional<Window> WalkFrom(Window window, const Match& visit, Order order);

    Display* display_ = nullptr;
};
} // namespace hltest

#pragma once
#include <memory>
#include <mutex>
#include <vector>

typedef struct _XDisplay Display;
typedef unsigned long XID;

/// A connection of our own to the X server, opened on first use so that a program without a display only
/// fails the queries that need one, with the helpers every desktop query shares.
class X11Session
{
public:
    X11Session() = default;
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    /// The display, or null when there is none. Callers hold Lock() while they use it.
    Display* Get();
    std::mutex& Lock() { return mutex_; }

    /// The 32-bit items of a window property of the given type (at most maxItems); empty when the
    /// property is missing or unreadable.
    static std::vector<unsigned long> ReadList(Display* display, XID window, unsigned long property, unsigned long type,
                                               long maxItems);

    /// Whether a window manager runs on the display: the root window names its check window, and that window
    /// still exists and names itself. A manager that died without cleaning up leaves the root's name behind.
    static bool WindowManagerRuns(Display* display);

    /// While it lives, X errors only make the failing call fail: a window may vanish between two reads,
    /// and Xlib's default handler would end the process on the resulting BadWindow.
    class ErrorTrap
    {
    public:
        explicit ErrorTrap(Display* display);
        ~ErrorTrap();
        ErrorTrap(const ErrorTrap&) = delete;
        ErrorTrap& operator=(const ErrorTrap&) = delete;

    private:
        Display* display_;
        int (*previous_)(Display*, void*);
    };

private:
    std::mutex mutex_;
    Display* display_ = nullptr;
    bool tried_ = false;
};

#include "platform/desktop/X11DesktopQuery.h"
#include "platform/desktop/X11Session.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// After GoogleTest: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
// Runs against the display of the test run (xvfb-run); skipped without one.
TEST(X11DesktopQueryTest, SeesAMappedWindowAndTheCursor)
{
    Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        GTEST_SKIP() << "no X display";
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 50, 200, 100, 0, 0, 0);
    XStoreName(display, window, "hl-desktop-probe");
    XMapWindow(display, window);
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 77, 88);
    XSync(display, False);

    X11DesktopQuery query;
    POINT cursor;
    ASSERT_TRUE(query.CursorPosition(cursor));
    EXPECT_EQ(cursor.x, 77);
    EXPECT_EQ(cursor.y, 88);

    // A window manager left running by another program lists the window only once it has managed it.
    std::vector<DesktopWindowInfo> windows;
    const auto isProbe = [&](const DesktopWindowInfo& info) { return info.handle == window; };
    hltest::WaitFor(
        [&]
        {
            windows = query.TopLevelWindows();
            return std::any_of(windows.begin(), windows.end(), isProbe);
        },
        2000);
    const auto it = std::find_if(windows.begin(), windows.end(), isProbe);
    ASSERT_NE(it, windows.end());
    EXPECT_EQ(it->title, "hl-desktop-probe");
    // Such a manager may also have framed it: the rectangle holds the frame it states.
    long frame[4] = {0, 0, 0, 0};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 4)
        std::copy_n(reinterpret_cast<const long*>(data), 4, frame);
    if (data)
        XFree(data);
    EXPECT_EQ(it->rect.right - it->rect.left, 200 + frame[0] + frame[1]);
    EXPECT_EQ(it->rect.bottom - it->rect.top, 100 + frame[2] + frame[3]);

    RECT rect;
    EXPECT_TRUE(query.WindowRect(window, rect));
    XDestroyWindow(display, window);
    XSync(display, False);
    // A vanished window is an answer of false, not the end of the process.
    EXPECT_FALSE(query.WindowRect(window, rect));
    XCloseDisplay(display);
}

// The window manager's title bar and borders belong to the window as the user sees it: its top is the
// top of the title bar.
TEST(X11DesktopQueryTest, RectanglesIncludeTheFrameTheWindowManagerDraws)
{
    Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        GTEST_SKIP() << "no X display";
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 300, 200, 600, 400, 0, 0, 0);
    // Out of reach of a window manager another test may run on this display: the frame is ours to state.
    XSetWindowAttributes unmanaged;
    unmanaged.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &unmanaged);
    // What a window manager writes on a window it decorates: left, right, top, bottom.
    const long extents[4] = {4, 5, 22, 6};
    XChangeProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    XMapWindow(display, window);
    XSync(display, False);

    X11DesktopQuery query;
    RECT rect;
    ASSERT_TRUE(query.WindowRect(window, rect));
    EXPECT_EQ(rect.left, 300 - 4);
    EXPECT_EQ(rect.top, 200 - 22);
    EXPECT_EQ(rect.right, 300 + 600 + 5);
    EXPECT_EQ(rect.bottom, 200 + 400 + 6);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
// A window manager killed without cleaning up leaves its client list behind; the windows are then read
// from the window tree, or the desktop would look empty to the pet for good.
TEST(X11DesktopQueryTest, IgnoresTheListOfAWindowManagerThatIsGone)
{
    Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        GTEST_SKIP() << "no X display";
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    if (X11Session::WindowManagerRuns(display))
    {
        XCloseDisplay(display);
        GTEST_SKIP() << "a window manager runs on this display";
    }
    const Window gone = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    const unsigned long stale[1] = {gone};
    XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(stale),
                    1);
    XChangeProperty(display, root, stacking, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(stale), 1);
    const Window window = XCreateSimpleWindow(display, root, 10, 10, 50, 40, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    X11DesktopQuery query;
    const auto windows = query.TopLevelWindows();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(),
                            [&](const DesktopWindowInfo& info) { return info.handle == window; }));

    XDeleteProperty(display, root, check);
    XDeleteProperty(display, root, stacking);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
} // namespace

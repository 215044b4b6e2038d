#include "app/util/X11DesktopQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// After GoogleTest: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xlib.h>

namespace
{
// Runs against the display of the test run (xvfb-run); skipped without one.
TEST(X11DesktopQuery, SeesAMappedWindowAndTheCursor)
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

    const auto windows = query.TopLevelWindows();
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [&](const DesktopWindowInfo& info) { return info.handle == window; });
    ASSERT_NE(it, windows.end());
    EXPECT_EQ(it->title, "hl-desktop-probe");
    EXPECT_EQ(it->rect.right - it->rect.left, 200);
    EXPECT_EQ(it->rect.bottom - it->rect.top, 100);

    RECT rect;
    EXPECT_TRUE(query.WindowRect(window, rect));
    XDestroyWindow(display, window);
    XSync(display, False);
    // A vanished window is an answer of false, not the end of the process.
    EXPECT_FALSE(query.WindowRect(window, rect));
    XCloseDisplay(display);
}
} // namespace

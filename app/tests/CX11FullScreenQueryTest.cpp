/*
 * Checks CX11FullScreenQuery::IsActiveWindowFullScreen against a real X server. The fixture stands
 * in for the window manager: it writes _NET_ACTIVE_WINDOW on the root and _NET_WM_STATE on its own
 * window. Each write is followed by XSync so the server holds the value before the query reads it.
 * Without a display the tests are skipped rather than failed.
 */
#include "app/frame/CX11FullScreenQuery.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

namespace
{
/// Plays the window manager: writes the root's active window and a window's state itself.
class CX11FullScreenQueryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A null display_ after a skip also tells TearDown there is nothing to release.
        if (!std::getenv("DISPLAY") || !(display_ = XOpenDisplay(nullptr)))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        root_ = DefaultRootWindow(display_);
        window_ = XCreateSimpleWindow(display_, root_, 0, 0, 100, 100, 0, 0, 0);
    }
    void TearDown() override
    {
        if (!display_)
            return;
        // The property sits on the shared root window, so it is removed rather than left behind.
        XDeleteProperty(display_, root_, AtomOf("_NET_ACTIVE_WINDOW"));
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

    ::Atom AtomOf(const char* name) { return XInternAtom(display_, name, False); }
    void SetActive(Window window)
    {
        // Format 32 items are long-sized in memory, so one Window passed with a count of 1 writes
        // one id.
        XChangeProperty(display_, root_, AtomOf("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&window), 1);
        XSync(display_, False);
    }
    void SetState(std::vector<::Atom> states)
    {
        // PropModeReplace replaces the whole list, so each call leaves exactly the atoms given.
        XChangeProperty(display_, window_, AtomOf("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
        XSync(display_, False);
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    Window window_ = 0;
};

TEST_F(CX11FullScreenQueryTest, ReadsTheActiveWindowsFullScreenState)
{
    CX11FullScreenQuery query;
    SetActive(None);
    // None as the active window yields false, not an empty optional.
    EXPECT_EQ(query.IsActiveWindowFullScreen(), std::optional<bool>(false));

    SetActive(window_);
    SetState({AtomOf("_NET_WM_STATE_ABOVE")});
    EXPECT_EQ(query.IsActiveWindowFullScreen(), std::optional<bool>(false));
    SetState({AtomOf("_NET_WM_STATE_ABOVE"), AtomOf("_NET_WM_STATE_FULLSCREEN")});
    EXPECT_EQ(query.IsActiveWindowFullScreen(), std::optional<bool>(true));

    // The active window is gone before the window manager noticed: not full-screen, and no crash.
    const Window gone = XCreateSimpleWindow(display_, root_, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display_, gone);
    SetActive(gone);
    EXPECT_EQ(query.IsActiveWindowFullScreen(), std::optional<bool>(false));
}
} // namespace

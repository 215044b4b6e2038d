#pragma once
// The X side of the running client for the tests that drive it on a display: windows found by size and
// title, the pointer and the keys sent through XTEST, and parts of the screen read back.

#include <QImage>
#include <QRect>

#include "testsupport/XWindowTree.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "platform/PetWindowNames.h"
#include "testsupport/Wait.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace uitest
{
class ClientXDriver
{
public:
    ClientXDriver() : display_(tree_.XDisplay()) {}
    ClientXDriver(const ClientXDriver&) = delete;
    ClientXDriver& operator=(const ClientXDriver&) = delete;

    bool Ready() const { return display_ != nullptr; }

    /// The on-screen rectangle of a viewable window titled "翻滚仔" of this size; none while there is none.
    std::optional<QRect> FindWindow(QSize size)
    {
        const std::optional<Window> found = tree_.Find(
            [&](Window w, const XWindowAttributes& a) {
                return a.width == size.width() && a.height == size.height() && tree_.Title(w) == hl::PetWindow::kTitle;
            });
        if (!found)
            return std::nullopt;
        return QRect(tree_.RootPosition(*found), size);
    }

    /// The on-screen rectangle of the viewable pet window (found by its class); none while there is none.
    std::optional<QRect> FindPetWindow()
    {
        const std::optional<Window> pet = tree_.PetWindow();
        if (!pet)
            return std::nullopt;
        const QRect rect = tree_.Rect(*pet);
        return rect.isEmpty() ? std::nullopt : std::optional<QRect>(rect);
    }

    /// Waits (bounded) for such a window.
    std::optional<QRect> WaitForWindow(QSize size, int timeoutMs)
    {
        std::optional<QRect> found;
        hltest::WaitFor([&] { return (found = FindWindow(size)).has_value(); }, timeoutMs);
        return found;
    }

    /// The on-screen rectangle of the viewable pet window while it has this size (the size preset, or the
    /// wider window of a toy game); none otherwise.
    std::optional<QRect> FindPetWindow(QSize size)
    {
        const std::optional<QRect> pet = FindPetWindow();
        return pet && pet->size() == size ? pet : std::nullopt;
    }

    /// Waits (bounded) for the pet window to stand still at its own size (see XWindowTree::WaitUntilPlaced).
    std::optional<QRect> WaitForPlacedPetWindow(int timeoutMs)
    {
        const std::optional<Window> pet = tree_.WaitForPetWindow(timeoutMs);
        return pet ? tree_.WaitUntilPlaced(*pet, timeoutMs) : std::nullopt;
    }

    /// Waits (bounded) for the pet window to have this size.
    std::optional<QRect> WaitForPetWindow(QSize size, int timeoutMs)
    {
        std::optional<QRect> found;
        hltest::WaitFor([&] { return (found = FindPetWindow(size)).has_value(); }, timeoutMs);
        return found;
    }

    void MoveTo(QPoint at)
    {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), at.x(), at.y(), 0);
        XSync(display_, False);
    }

    /// The left button down (true) or up.
    void Press(bool down)
    {
        XTestFakeButtonEvent(display_, 1, down ? True : False, 0);
        XSync(display_, False);
    }

    void Click(QPoint at)
    {
        MoveTo(at);
        XTestFakeButtonEvent(display_, 1, True, 30);
        XTestFakeButtonEvent(display_, 1, False, 30);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    /// Where the window of this size stands once it stood still for a few looks and shows itself drawn (a window
    /// manager may still be framing or moving a window just mapped, and a user clicks on a button they see); none
    /// when it did not within the time.
    std::optional<QRect> WaitUntilStanding(QSize size, int timeoutMs)
    {
        const auto standing = hltest::WaitUntilStill([&] { return FindWindow(size); }, timeoutMs, 2, 100,
                                                     [&](const std::optional<QRect>& at) { return at && Drawn(*at); });
        return standing ? *standing : std::nullopt;
    }

    /// Clicks once at `offset` inside the window of this size where it stands still (WaitUntilStanding); whether
    /// the window went within the time. The click is not repeated: a box that stays after a click on its button,
    /// drawn and standing still, did not take the click its user made.
    bool ClickToClose(QSize size, QPoint offset, int timeoutMs)
    {
        return ClickOnce([&] { return FindWindow(size); }, offset, [&] { return !FindWindow(size); }, timeoutMs);
    }

    /// ClickToClose for a window known by its X id (of any title), whether it went from the screen.
    bool ClickToClose(Window window, QPoint offset, int timeoutMs)
    {
        return ClickOnce([&] { return Shown(window); }, offset, [&] { return !tree_.Viewable(window); }, timeoutMs);
    }

    /// Clicks once at `offset` inside the window known by its X id once it stands still and shows itself drawn (as
    /// WaitUntilStanding), then waits for `took`: whether the click had its effect within the time. The click is
    /// not repeated, as a user who sees the window ready clicks once.
    bool ClickOnce(Window window, QPoint offset, const std::function<bool()>& took, int timeoutMs)
    {
        return ClickOnce([&] { return Shown(window); }, offset, took, timeoutMs);
    }

    void Type(const std::string& text)
    {
        for (char c : text)
            Key(XStringToKeysym(std::string(1, c).c_str()));
    }

    void Key(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, 10);
        XTestFakeKeyEvent(display_, code, False, 10);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    /// The screen inside `rect` as shown now.
    QImage Grab(const QRect& rect)
    {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.x(), rect.y(), rect.width(),
                                  rect.height(), AllPlanes, ZPixmap);
        if (!image)
            return QImage();
        QImage shot(rect.width(), rect.height(), QImage::Format_RGB32);
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                shot.setPixel(x, y, 0xff000000u | (XGetPixel(image, x, y) & 0xffffffu));
        XDestroyImage(image);
        return shot;
    }

    /// The windows of the display.
    hltest::XWindowTree& Windows() { return tree_; }

private:
    /// Clicks once at `offset` inside the rectangle `where` gives once it stood still for a few looks and shows
    /// itself drawn; whether `took` held within the time after the click.
    bool ClickOnce(const std::function<std::optional<QRect>()>& where, QPoint offset, const std::function<bool()>& took,
                   int timeoutMs)
    {
        const auto standing = hltest::WaitUntilStill(where, timeoutMs, 2, 100,
                                                     [&](const std::optional<QRect>& at) { return at && Drawn(*at); });
        if (!standing || !*standing)
            return false;
        Click((*standing)->topLeft() + offset);
        return hltest::WaitFor(took, timeoutMs);
    }

    /// The window's rectangle on the screen; none while it is not viewable.
    std::optional<QRect> Shown(Window window)
    {
        const QRect rect = tree_.Rect(window);
        return rect.isEmpty() ? std::nullopt : std::optional<QRect>(rect);
    }

    /// Whether the screen shows the window's pixels drawn: a window mapped but not yet painted is one or two
    /// flat colours, a skinned dialog's background alone many.
    bool Drawn(const QRect& rect)
    {
        const QImage shot = Grab(rect);
        std::set<QRgb> colours;
        for (int y = 0; y < shot.height() && colours.size() <= 16; ++y)
            for (int x = 0; x < shot.width() && colours.size() <= 16; ++x)
                colours.insert(shot.pixel(x, y));
        return colours.size() > 16;
    }

    hltest::XWindowTree tree_;
    Display* display_;
};
} // namespace uitest

#pragma once
// The X side of the running client for the tests that drive it on a display: windows found by size and
// title, the pointer and the keys sent through XTEST, and parts of the screen read back.

#include <QImage>
#include <QRect>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "testsupport/X11WindowTitle.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace uitest
{
class ClientXDriver
{
public:
    ClientXDriver() : display_(XOpenDisplay(nullptr))
    {
        // Windows come and go while the tree is searched: a vanished window is simply not found.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~ClientXDriver()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    ClientXDriver(const ClientXDriver&) = delete;
    ClientXDriver& operator=(const ClientXDriver&) = delete;

    bool Ready() const { return display_ != nullptr; }

    /// The on-screen rectangle of a viewable window titled "翻滚仔" of this size; none while there is none.
    std::optional<QRect> FindWindow(QSize size)
    {
        XSync(display_, False);
        return Search(DefaultRootWindow(display_), size);
    }

    /// Waits (bounded) for such a window.
    std::optional<QRect> WaitForWindow(QSize size, int timeoutMs)
    {
        std::optional<QRect> found;
        WaitFor([&] { return (found = FindWindow(size)).has_value(); }, timeoutMs);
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

    static bool WaitFor(const std::function<bool()>& done, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    std::optional<QRect> Search(Window window, QSize size)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable &&
            attributes.width == size.width() && attributes.height == size.height() && Title(window) == "翻滚仔")
        {
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
            return QRect(x, y, size.width(), size.height());
        }
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        std::optional<QRect> found;
        if (XQueryTree(display_, window, &root, &parent, &children, &count))
            for (unsigned i = 0; i < count && !found; ++i)
                found = Search(children[i], size);
        if (children)
            XFree(children);
        return found;
    }

    std::string Title(Window window) { return X11WindowTitle(display_, window); }

    Display* display_;
};
} // namespace uitest

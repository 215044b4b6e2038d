/*
 * Implements the pet window host on a Qt widget. Geometry comes from the widget's position and
 * size, converted to RECT edges, and the desktop is the widget's screen or else the primary
 * screen. Showing goes through the widget, a resize also resizes the engine's picture, and topmost
 * state is asked of the X11 window manager with a _NET_WM_STATE client message.
 */
#include "app/frame/CQtPetWindowHost.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <X11/Xlib.h>

namespace
{
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;

Display* XDisplay()
{
    // This is null when there is no Qt application or it does not run on X11, and SetTopmost then
    // does nothing.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

RECT ToRect(const QRect& r)
{
    RECT rect;
    rect.left = r.x();
    rect.top = r.y();
    // Right and bottom are one past the last pixel: a widget 100 wide at x=10 gives left 10 and
    // right 110.
    rect.right = r.x() + r.width();
    rect.bottom = r.y() + r.height();
    return rect;
}
} // namespace

CQtPetWindowHost::CQtPetWindowHost(QWidget& window, PictureResizer resizePicture)
    : window_(window), resizePicture_(std::move(resizePicture))
{
}

RECT CQtPetWindowHost::WindowRect()
{
    return ToRect(QRect(window_.pos(), window_.size()));
}

RECT CQtPetWindowHost::DesktopRect()
{
    QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    // With no screen at all, an empty rectangle is returned.
    return screen ? ToRect(screen->geometry()) : RECT{};
}

void CQtPetWindowHost::Move(int left, int top)
{
    window_.move(left, top);
}

void CQtPetWindowHost::Resize(int width, int height)
{
    window_.resize(width, height);
    // The render target and camera follow the widget's new size, so the picture keeps matching the
    // window.
    if (resizePicture_)
        resizePicture_(width, height);
}

void CQtPetWindowHost::SetShown(bool shown)
{
    // setVisible is called only on an actual change, so calling this every frame costs nothing.
    if (window_.isVisible() != shown)
        window_.setVisible(shown);
}

void CQtPetWindowHost::SetTopmost(bool topmost)
{
    // The window manager keeps the stacking state of a mapped window; changing the toolkit's window flags
    // instead would recreate the native window and lose its class name and input shape.
    Display* display = XDisplay();
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // The request names the widget's native window. data.l[2] stays zero because only one state
    // atom is changed.
    event.xclient.window = static_cast<Window>(window_.winId());
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = topmost ? kNetWmStateAdd : kNetWmStateRemove;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    event.xclient.data.l[3] = 1; // a normal application asks
    // The event goes to the root window with the redirect and notify masks, so the window manager
    // handles it. XFlush sends it out without waiting for a reply.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

#include "app/window/CPetWindowX11.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <vector>

namespace
{
Display* XDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
} // namespace

bool CPetWindowX11::Available()
{
    return XDisplay() != nullptr;
}

void CPetWindowX11::SetClassName(QWidget& widget, const std::string& className)
{
    Display* display = XDisplay();
    if (!display)
        return;
    std::string name = className;
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, static_cast<Window>(widget.winId()), &hint);
    XFlush(display);
}

void CPetWindowX11::SkipTaskbarAndPager(QWidget& widget)
{
    Display* display = XDisplay();
    if (!display)
        return;
    // Written on the unmapped window, where the window manager reads it when it maps it; the toolkit adds
    // its own states (above) to what it finds there.
    const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                           XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    XChangeProperty(display, static_cast<Window>(widget.winId()), XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
    XFlush(display);
}

bool CPetWindowX11::IsCompositing()
{
    Display* display = XDisplay();
    if (!display)
        return false;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    return XGetSelectionOwner(display, atom) != None;
}

void CPetWindowX11::SetInputShape(QWidget& widget, const QRegion& region)
{
    Display* display = XDisplay();
    if (!display)
        return;
    std::vector<XRectangle> rects;
    rects.reserve(static_cast<std::size_t>(region.rectCount()));
    for (const QRect& r : region)
        rects.push_back({static_cast<short>(r.x()), static_cast<short>(r.y()), static_cast<unsigned short>(r.width()),
                         static_cast<unsigned short>(r.height())});
    XShapeCombineRectangles(display, static_cast<Window>(widget.winId()), ShapeInput, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
    XFlush(display);
}

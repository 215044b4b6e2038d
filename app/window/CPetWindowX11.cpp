/*
 * Thin Xlib calls behind the pet window, each using the toolkit's own X connection and returning
 * quietly (false or 0 where a value is due) when there is none. The window gets its class hint and
 * taskbar-skipping states before it is shown. After that it gets input shapes and, with a 32-bit
 * visual, frames put straight from image memory through a graphics context that CreateGc makes
 * once and FreeGc releases. Requests go out with an explicit flush, so that none waits in Xlib's
 * buffer for the toolkit's next round trip.
 */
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
    // Null when no application exists yet or the toolkit runs on another platform such as
    // offscreen; every caller reads that as having no X11.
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
    // A copy because XClassHint holds non-const char pointers; instance and class get the same
    // name.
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
    // PropModeReplace leaves exactly these two atoms in the property; format 32 with a count of 2
    // matches the array.
    XChangeProperty(display, static_cast<Window>(widget.winId()), XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
    XFlush(display);
}

bool CPetWindowX11::IsCompositing()
{
    Display* display = XDisplay();
    if (!display)
        return false;
    // The selection is per screen, e.g. _NET_WM_CM_S0 on screen 0; a compositing manager owns it
    // while it runs, so no owner means none runs.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    return XGetSelectionOwner(display, atom) != None;
}

void CPetWindowX11::SetInputShape(QWidget& widget, const QRegion& region, bool send)
{
    Display* display = XDisplay();
    if (!display)
        return;
    std::vector<XRectangle> rects;
    rects.reserve(static_cast<std::size_t>(region.rectCount()));
    // Each rectangle of the region becomes one XRectangle; Unsorted asks the server to assume no
    // order among them.
    for (const QRect& r : region)
        rects.push_back({static_cast<short>(r.x()), static_cast<short>(r.y()), static_cast<unsigned short>(r.width()),
                         static_cast<unsigned short>(r.height())});
    // ShapeSet replaces the whole input shape, so an empty region gives no rectangles and the
    // window then takes no input at all.
    XShapeCombineRectangles(display, static_cast<Window>(widget.winId()), ShapeInput, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
    // With send false the request stays in Xlib's buffer, so a caller can set several shapes and
    // send them with one Flush.
    if (send)
        XFlush(display);
}

void CPetWindowX11::Flush()
{
    if (Display* display = XDisplay())
        XFlush(display);
}

unsigned long CPetWindowX11::CreateGc(QWidget& widget)
{
    Display* display = XDisplay();
    if (!display)
        return 0;
    // Frames are put as 32-bit premultiplied ARGB: only a window with an alpha visual takes them.
    XWindowAttributes attributes{};
    const auto window = static_cast<Window>(widget.winId());
    // Depth 32 means an alpha visual; a failed query or any other depth yields 0, which the window
    // reads as painting through the toolkit.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.depth != 32)
        return 0;
    // The GC pointer is kept as an unsigned long so the header needs no Xlib types; FreeGc casts
    // it back.
    return reinterpret_cast<unsigned long>(XCreateGC(display, window, 0, nullptr));
}

void CPetWindowX11::FreeGc(unsigned long gc)
{
    Display* display = XDisplay();
    if (display && gc)
        XFreeGC(display, reinterpret_cast<GC>(gc));
}

void CPetWindowX11::PutImage(QWidget& widget, unsigned long gc, const QImage& image, const QRect& area)
{
    Display* display = XDisplay();
    // Clipped to the image: an area of (-5,0,20,10) on a 10x10 image becomes (0,0,10,10), and an
    // area wholly outside leaves nothing to put.
    const QRect source = area & image.rect();
    // Only premultiplied ARGB matches the 32-bit layout and the masks set below.
    if (!display || !gc || source.isEmpty() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    // The image's own memory, described to Xlib as it lies: native 0xAARRGGBB words, the layout of the window's
    // 32-bit visual. Xlib cuts the area into as many requests as the server's request size needs.
    XImage picture{};
    picture.width = image.width();
    picture.height = image.height();
    picture.format = ZPixmap;
    picture.data = const_cast<char*>(reinterpret_cast<const char*>(image.constBits()));
    // Words are described in the machine's own byte order, so the 0xAARRGGBB values read the same
    // on either endianness.
    picture.byte_order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LSBFirst : MSBFirst;
    picture.bitmap_unit = 32;
    picture.bitmap_bit_order = picture.byte_order;
    picture.bitmap_pad = 32;
    picture.depth = 32;
    picture.bytes_per_line = static_cast<int>(image.bytesPerLine());
    picture.bits_per_pixel = 32;
    picture.red_mask = 0xFF0000;
    picture.green_mask = 0xFF00;
    picture.blue_mask = 0xFF;
    // XInitImage fills in the image's function table and refuses inconsistent fields; then nothing
    // is put.
    if (!XInitImage(&picture))
        return;
    // Source and destination offsets are the same, because image and window share coordinates.
    XPutImage(display, static_cast<Window>(widget.winId()), reinterpret_cast<GC>(gc), &picture, source.x(), source.y(),
              source.x(), source.y(), static_cast<unsigned>(source.width()), static_cast<unsigned>(source.height()));
    XFlush(display);
}

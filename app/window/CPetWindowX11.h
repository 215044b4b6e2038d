#pragma once
#include <QImage>
#include <QRegion>

#include <string>

class QWidget;

/// What the pet window needs from the X server beyond Qt: its class name, whether a compositing manager
/// runs, and an input shape that lets clicks through the transparent pixels. Every call does nothing
/// when Qt does not run on X11 (the offscreen platform of the tests).
class CPetWindowX11
{
public:
    /// True when Qt talks to an X server.
    static bool Available();
    /// Sets WM_CLASS (instance and class) of the widget's native window; call before it is shown.
    static void SetClassName(QWidget& widget, const std::string& className);
    /// Keeps the window out of the taskbar and the task switcher (_NET_WM_STATE_SKIP_TASKBAR, _SKIP_PAGER);
    /// call before it is shown.
    static void SkipTaskbarAndPager(QWidget& widget);
    /// True when a compositing manager owns the screen's _NET_WM_CM selection (per-pixel alpha shows).
    static bool IsCompositing();
    /// Makes only the region take mouse input; the rest of the window passes clicks through.
    /// Sent at once unless send is false (then with the next request that is, or Flush).
    static void SetInputShape(QWidget& widget, const QRegion& region, bool send = true);
    /// Sends the requests made so far.
    static void Flush();
    /// A graphics context for drawing into the widget's native window, 0 without X11 or when the window has no
    /// 32-bit alpha visual; FreeGc releases it.
    static unsigned long CreateGc(QWidget& widget);
    static void FreeGc(unsigned long gc);
    /// Puts the area of a premultiplied ARGB image (in the image's and the window's coordinates alike) onto the
    /// widget's 32-bit window with gc and sends it at once: no copy into a backing store, no wait for the server.
    static void PutImage(QWidget& widget, unsigned long gc, const QImage& image, const QRect& area);
};

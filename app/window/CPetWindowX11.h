#pragma once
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
    static void SetInputShape(QWidget& widget, const QRegion& region);
};

#pragma once
#include "platform/PetWindowNames.h"
#include "platform/WindowMessage.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>

/// The pet's window on the desktop: frameless, per-pixel transparent, always on top and without a taskbar
/// entry. It paints the frames the engine renders off screen and hands its input on as window messages.
/// Fully transparent pixels let the mouse through; without a compositing manager they are cut out of the
/// window's shape so that no box shows around the pet.
///
/// The window owns the frame it shows. The presenter writes each new frame straight into it and tells it
/// which rectangle changed: only that rectangle is painted, and the input region is rebuilt from the
/// pet's box alone; a frame that changed nothing costs no paint and no shape.
///
/// On X11 with an alpha visual the changed rectangle goes from the frame straight onto the window (and so does
/// the frame for an exposed region): the toolkit's backing store would copy it once more and wait for the X
/// server at every flush.
class CPetWindow : public QWidget
{
public:
    static constexpr const char* kClassName = hl::PetWindow::kClassName;

    using MessageHandler = std::function<LRESULT(const hl::WindowMessage&)>;

    CPetWindow(const QString& title, int width, int height);
    ~CPetWindow() override;

    /// The window procedure that takes this window's messages.
    void SetMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }

    /// The screen point of a point of the window's client area, with the window where it stood when the last
    /// mouse message came about. The pet walks: a click read after a frame has moved the window still means
    /// the place on the screen that was clicked (the right-click menu opens there).
    QPoint InputToScreen(const QPoint& client) const;

    /// Shows a whole rendered frame (premultiplied ARGB): copies what changed into the window's frame.
    void Present(const QImage& frame);

    /// The frame shown, for the presenter to write into (see ShowChange). Visible only inside FrameBox().
    QImage& Frame() { return frame_; }
    /// Gives the frame that size, all transparent, when it has another; true when it was made anew.
    bool EnsureFrameSize(const QSize& size);
    /// The tight box of the visible pixels of the frame shown (empty: nothing shows).
    const QRect& FrameBox() const { return box_; }
    /// The frame's pixels changed within dirty and its visible pixels now lie in box: repaints dirty and
    /// rebuilds the input region from the box.
    void ShowChange(const QRect& dirty, const QRect& box);

    /// The region of pixels that are not fully transparent in the last frame.
    const QRegion& OpaqueRegion() const { return opaque_; }

    /// True when frames go straight onto the window rather than through the toolkit's backing store.
    bool PaintsDirectly() const { return gc_ != 0; }

    /// Paints (or puts) of changed frames and input shapes so far, and the region the last paint covered (for
    /// the frame's cost to be seen from outside).
    int PaintCount() const { return paints_; }
    /// Regions the X server asked to have painted again, when frames go straight onto the window.
    int ExposeCount() const { return exposes_; }
    int ShapeCount() const { return shapes_; }
    const QRegion& LastPaintedRegion() const { return lastPainted_; }

    /// The pixels whose alpha is not 0, as a region.
    static QRegion RegionFromAlpha(const QImage& frame);
    /// The same, looking only inside box (everything outside it is known to be transparent).
    static QRegion RegionFromAlpha(const QImage& frame, const QRect& box);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QPaintEngine* paintEngine() const override;

private:
    /// How many new shapes share one look at whether a compositing manager runs: asking the X server is a
    /// round trip, and a moving pet gets a new shape every frame.
    static constexpr int kShapesPerCompositingCheck = 30;

    void ApplyShape(const QRegion& region);
    /// Puts the region of the frame onto the window (transparent where the frame does not reach).
    void PutRegion(const QRegion& region);

    MessageHandler handler_;
    /// Where the window's client area stood on the screen at the last mouse message, as the X server saw it.
    std::optional<QPoint> inputOrigin_;
    QImage frame_;
    QRect box_;
    QRegion opaque_;
    bool shapeSet_ = false;
    bool masked_ = false;
    int paints_ = 0;
    int shapes_ = 0;
    int exposes_ = 0;
    bool compositing_ = false;
    QRegion lastPainted_;
    unsigned long gc_ = 0; // the X graphics context frames are put with; 0: painted through the toolkit
};

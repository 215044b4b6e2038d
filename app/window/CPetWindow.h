#pragma once
#include "platform/WindowMessage.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>

/// The pet's window on the desktop: frameless, per-pixel transparent, always on top and without a taskbar
/// entry. It paints the frames the engine renders off screen and hands its input on as window messages.
/// Fully transparent pixels let the mouse through; without a compositing manager they are cut out of the
/// window's shape so that no box shows around the pet.
class CPetWindow : public QWidget
{
public:
    static constexpr const char* kClassName = "TumblekinOgreD3D9Wnd";

    using MessageHandler = std::function<LRESULT(const hl::WindowMessage&)>;

    CPetWindow(const QString& title, int width, int height);

    /// The window procedure that takes this window's messages.
    void SetMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }
    /// Shows a rendered frame (premultiplied ARGB) and updates which pixels take the mouse.
    void Present(const QImage& frame);
    /// The region of pixels that are not fully transparent in the last frame.
    const QRegion& OpaqueRegion() const { return opaque_; }

    /// The pixels whose alpha is not 0, as a region.
    static QRegion RegionFromAlpha(const QImage& frame);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyShape(const QRegion& region);

    MessageHandler handler_;
    QImage frame_;
    QRegion opaque_;
    bool shapeSet_ = false;
    bool masked_ = false;
};

#include "app/window/CPetWindow.h"

#include "app/window/CPetFrameDelta.h"
#include "app/window/CPetInputTranslator.h"
#include "app/window/CPetWindowX11.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <vector>

CPetWindow::CPetWindow(const QString& title, int width, int height)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(title);
    resize(width, height);
    winId(); // the native window exists from here on, so its class can be set before it is mapped
    CPetWindowX11::SetClassName(*this, kClassName);
    CPetWindowX11::SkipTaskbarAndPager(*this);
    gc_ = CPetWindowX11::CreateGc(*this);
    // Painted on screen, the window gets its paint events for exposed regions only, and no backing store of
    // the toolkit's holds (or flushes) a picture of its own.
    if (gc_)
        setAttribute(Qt::WA_PaintOnScreen);
}

CPetWindow::~CPetWindow()
{
    CPetWindowX11::FreeGc(gc_);
}

QPaintEngine* CPetWindow::paintEngine() const
{
    return gc_ ? nullptr : QWidget::paintEngine();
}

QRegion CPetWindow::RegionFromAlpha(const QImage& frame)
{
    const QImage image =
        frame.format() == QImage::Format_ARGB32_Premultiplied || frame.format() == QImage::Format_ARGB32
            ? frame
            : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return RegionFromAlpha(image, image.rect());
}

QRegion CPetWindow::RegionFromAlpha(const QImage& frame, const QRect& box)
{
    // One rectangle per run of visible pixels in a row; QRegion merges them.
    const QRect inside = box & frame.rect();
    std::vector<QRect> runs;
    const uchar* bits = frame.constBits();
    const qsizetype stride = frame.bytesPerLine();
    const int end = inside.right() + 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
    {
        const auto* row = reinterpret_cast<const quint32*>(bits + y * stride);
        int x = inside.left();
        while (x < end)
        {
            while (x < end && (row[x] >> 24) == 0)
                ++x;
            const int start = x;
            while (x < end && (row[x] >> 24) != 0)
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

void CPetWindow::Present(const QImage& frame)
{
    const QImage image = frame.format() == QImage::Format_ARGB32_Premultiplied
                             ? frame
                             : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool fresh = EnsureFrameSize(image.size());
    const QRect box = CPetFrameDelta::FindBox(image);
    const QRect dirty = CPetFrameDelta::Apply(frame_, box_, box, reinterpret_cast<const quint32*>(image.constBits()),
                                              image.rect(), static_cast<int>(image.bytesPerLine() / 4));
    if (fresh || !dirty.isEmpty() || !shapeSet_)
        ShowChange(fresh ? frame_.rect() : dirty, box);
}

bool CPetWindow::EnsureFrameSize(const QSize& size)
{
    if (frame_.size() == size && frame_.format() == QImage::Format_ARGB32_Premultiplied)
        return false;
    frame_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    frame_.fill(Qt::transparent);
    box_ = QRect();
    return true;
}

void CPetWindow::ShowChange(const QRect& dirty, const QRect& box)
{
    box_ = box;
    QRegion opaque = RegionFromAlpha(frame_, box_);
    if (!shapeSet_ || opaque != opaque_)
    {
        opaque_ = std::move(opaque);
        ApplyShape(opaque_);
    }
    if (dirty.isEmpty())
    {
        if (gc_)
            CPetWindowX11::Flush(); // a new shape without a change of pixels
        return;
    }
    if (gc_)
    {
        ++paints_;
        lastPainted_ = dirty;
        PutRegion(dirty);
    }
    else
        update(dirty);
}

void CPetWindow::PutRegion(const QRegion& region)
{
    for (const QRect& rect : region)
    {
        if (const QRect inside = rect & frame_.rect(); !inside.isEmpty())
            CPetWindowX11::PutImage(*this, gc_, frame_, inside);
        // Beyond the frame (the window grew before the next frame came) the window is transparent.
        for (const QRect& outside : QRegion(rect).subtracted(frame_.rect()))
        {
            QImage clear(outside.right() + 1, outside.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
            clear.fill(Qt::transparent);
            CPetWindowX11::PutImage(*this, gc_, clear, outside);
        }
    }
}

void CPetWindow::ApplyShape(const QRegion& region)
{
    shapeSet_ = true;
    if (!CPetWindowX11::Available())
    {
        ++shapes_;
        return;
    }
    // A compositor that starts or stops is seen within a second of a moving pet's shapes.
    if (shapes_++ % kShapesPerCompositingCheck == 0)
        compositing_ = CPetWindowX11::IsCompositing();
    if (compositing_)
    {
        if (masked_)
        {
            clearMask();
            masked_ = false;
        }
        // A changed frame is put right after its new shape: both go to the server together.
        CPetWindowX11::SetInputShape(*this, region, !gc_);
    }
    else
    {
        // Without a compositor the transparent pixels would show as a black box: cut them out.
        // An empty mask would mean "no mask" to Qt, so keep one pixel.
        setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
        masked_ = true;
    }
}

QPoint CPetWindow::InputToScreen(const QPoint& client) const
{
    return inputOrigin_ ? *inputOrigin_ + client : mapToGlobal(client);
}

bool CPetWindow::event(QEvent* event)
{
    // A modal box that comes up while the pet is carried (a command that arrived mid-drag) keeps the button's
    // release from the window it blocks, so the window would hold the pointer for good and take every click
    // meant for the box. The carry ends as the box comes, as if the button had been let go where the pointer is.
    if (event->type() == QEvent::WindowBlocked && mouseGrabber() == this && handler_)
    {
        const QPoint at = mapFromGlobal(QCursor::pos());
        hl::WindowMessage up;
        up.message = WM_LBUTTONUP;
        up.lParam = MAKELPARAM(at.x(), at.y());
        handler_(up);
    }
    if (auto message = CPetInputTranslator::Translate(*event))
    {
        switch (event->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        {
            // Both positions come from the same event of the X server: their difference is the window's
            // place then, whatever moves of the window were asked for since.
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            inputOrigin_ = (mouse->globalPosition() - mouse->position()).toPoint();
            break;
        }
        default:
            break;
        }
        // The window procedure decides about closing; the toolkit never closes the pet by itself.
        if (event->type() == QEvent::Close)
            event->ignore();
        else
            event->accept();
        if (handler_)
            handler_(*message);
        return true;
    }
    return QWidget::event(event);
}

void CPetWindow::paintEvent(QPaintEvent* event)
{
    if (gc_)
    {
        // The X server asks for the region (the window was mapped, uncovered or reshaped); no frame changed.
        ++exposes_;
        PutRegion(event->region());
        return;
    }
    ++paints_;
    lastPainted_ = event->region();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The painter is clipped to the event's region: only the part that changed is drawn and pushed.
    const QRect area = event->rect();
    if (!frame_.rect().contains(area))
        painter.fillRect(area, Qt::transparent);
    if (const QRect source = area & frame_.rect(); !source.isEmpty())
        painter.drawImage(source.topLeft(), frame_, source);
}

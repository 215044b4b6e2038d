#include "app/window/CPetWindow.h"

#include "app/window/CPetInputTranslator.h"
#include "app/window/CPetWindowX11.h"

#include <QEvent>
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
}

QRegion CPetWindow::RegionFromAlpha(const QImage& frame)
{
    // One rectangle per run of visible pixels in a row; QRegion merges them.
    std::vector<QRect> runs;
    const QImage image =
        frame.format() == QImage::Format_ARGB32_Premultiplied || frame.format() == QImage::Format_ARGB32
            ? frame
            : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
    {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width())
        {
            while (x < image.width() && (row[x] >> 24) == 0)
                ++x;
            const int start = x;
            while (x < image.width() && (row[x] >> 24) != 0)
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
    frame_ = frame;
    QRegion opaque = RegionFromAlpha(frame_);
    if (!shapeSet_ || opaque != opaque_)
    {
        opaque_ = std::move(opaque);
        ApplyShape(opaque_);
    }
    update();
}

void CPetWindow::ApplyShape(const QRegion& region)
{
    shapeSet_ = true;
    if (!CPetWindowX11::Available())
        return;
    if (CPetWindowX11::IsCompositing())
    {
        if (masked_)
        {
            clearMask();
            masked_ = false;
        }
        CPetWindowX11::SetInputShape(*this, region);
    }
    else
    {
        // Without a compositor the transparent pixels would show as a black box: cut them out.
        // An empty mask would mean "no mask" to Qt, so keep one pixel.
        setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
        masked_ = true;
    }
}

bool CPetWindow::event(QEvent* event)
{
    if (auto message = CPetInputTranslator::Translate(*event))
    {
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

void CPetWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (frame_.isNull())
        painter.fillRect(rect(), Qt::transparent);
    else
        painter.drawImage(0, 0, frame_);
}

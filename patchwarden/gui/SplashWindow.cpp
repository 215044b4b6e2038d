#include "patchwarden/gui/SplashWindow.h"

#include "patchwarden/gui/Artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

namespace hl
{
SplashWindow::SplashWindow(bool direct, std::atomic<bool>& done)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), direct_(direct), done_(done),
      frames_(Artwork::SplashFrames(Artwork::kSplashFrames))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("翻滚仔"));
    setFixedSize(frames_.front().size());
    if (QScreen* screen = QGuiApplication::primaryScreen())
    {
        const QRect area = screen->geometry();
        move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    }
}

void SplashWindow::Start()
{
    if (direct_)
    {
        done_ = true;
        return;
    }
    show();
}

void SplashWindow::showEvent(QShowEvent*)
{
    if (!timer_)
        timer_ = startTimer(83);
}

void SplashWindow::hideEvent(QHideEvent*)
{
    if (timer_)
        killTimer(timer_);
    timer_ = 0;
}

void SplashWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_)
        return QWidget::timerEvent(event);
    shown_ = frameIndex_;
    frameIndex_ = (frameIndex_ + 1) % static_cast<int>(frames_.size());
    update();
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, frames_[static_cast<std::size_t>(shown_)]);
}

void SplashWindow::mousePressEvent(QMouseEvent*)
{
    hide();
    done_ = true;
}
} // namespace hl

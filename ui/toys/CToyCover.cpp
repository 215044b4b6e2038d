/*
 * Shows the animated dust cover as a transparent topmost window that never takes the focus.
 * ShowFor starts the hide timer and shows the window; showEvent starts the frame timer; timerEvent
 * advances the frames until the hide timer fires; hideEvent stops both timers.
 */
#include "ui/toys/CToyCover.h"

#include "ui/toys/ToyArtwork.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

CToyCover::CToyCover()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      frames_(ToyArtwork::CoverFrames())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(ToyArtwork::kCoverWidth, ToyArtwork::kCoverHeight);
}

void CToyCover::ShowFor(float seconds)
{
    // While showing, a second call neither restarts the animation nor lengthens the time.
    if (animating_)
        return;
    currentFrame_ = 0;
    shownFrame_ = 0;
    // Milliseconds are truncated: 1.5 seconds gives 1500, and 0.0999 gives 99.
    hideAfter_ = static_cast<int>(seconds * 1000.0f);
    show();
    hideTimer_.start(hideAfter_, this);
}

void CToyCover::MoveTo(int x, int y)
{
    move(x, y);
}

void CToyCover::showEvent(QShowEvent* event)
{
    animating_ = true;
    frameTimer_.start(kFrameMilliseconds, this);
    QWidget::showEvent(event);
}

void CToyCover::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void CToyCover::hideEvent(QHideEvent* event)
{
    animating_ = false;
    frameTimer_.stop();
    hideTimer_.stop();
    QWidget::hideEvent(event);
}

void CToyCover::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == hideTimer_.timerId())
    {
        hide();
        return;
    }
    if (event->timerId() != frameTimer_.timerId() || !animating_ || frames_.empty())
        return;
    // The frame selected now is the one the next step draws.
    shownFrame_ = currentFrame_;
    // This wraps to the first frame; with 4 frames, frame 3 is followed by 0. The empty check
    // above rules out modulo zero.
    currentFrame_ = (currentFrame_ + 1) % FrameCount();
    update();
}

void CToyCover::paintEvent(QPaintEvent*)
{
    if (frames_.empty())
        return;
    QPainter p(this);
    // Source mode replaces the pixels, alpha included, instead of blending onto the translucent
    // background.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawPixmap(0, 0, frames_[shownFrame_]);
}

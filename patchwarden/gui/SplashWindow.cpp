/*
 * Shows a frameless, translucent, always-on-top splash centred on the primary screen, stepping
 * through the artwork frames on an 83 ms timer that runs only while the splash is visible. An
 * application-wide event filter sees other top-level windows of the program being shown or hidden.
 * A turn of the event loop later, the splash hides while any such window is visible, and shows
 * again afterwards. A click, Escape or Enter calls Dismiss, which sets the shared done flag, as
 * Start also does in direct mode.
 */
#include "patchwarden/gui/SplashWindow.h"

#include "patchwarden/gui/Artwork.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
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
    setCursor(Qt::PointingHandCursor);
    // Installing the filter on the application passes every window's Show and Hide through
    // eventFilter; the destructor removes it.
    qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow()
{
    qApp->removeEventFilter(this);
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !reconsidering_)
    {
        // Looked at once the event is through: the window's visibility is then settled.
        reconsidering_ = true;
        // Only one look is queued at a time, so a burst of windows shown together is handled once.
        QTimer::singleShot(0, this, [this] { Reconsider(); });
    }
    return false;
}

void SplashWindow::Reconsider()
{
    reconsidering_ = false;
    // Once done is set, the splash never comes back.
    if (done_)
        return;
    bool other = false;
    for (QWidget* window : QApplication::topLevelWidgets())
    {
        const Qt::WindowType kind = window->windowType();
        if (window != this && window->isVisible() && kind != Qt::ToolTip && kind != Qt::Popup)
            other = true;
    }
    if (other && isVisible())
    {
        steppedAside_ = true;
        hide();
    }
    else if (!other && steppedAside_)
    {
        steppedAside_ = false;
        show();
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
    // shown_ is the frame painted now, while frameIndex_ already names the next one and wraps at
    // the frame count: with 4 frames, 3 goes to 0.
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
    Dismiss();
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        Dismiss();
    else
        QWidget::keyPressEvent(event);
}

void SplashWindow::Dismiss()
{
    steppedAside_ = false;
    hide();
    done_ = true;
}
} // namespace hl

/*
 * Shows the frames in a frameless, always-on-top tool window that never takes focus. Showing it
 * starts a timer that calls Step every kStepMs, and hiding it stops the timer; a left click hides
 * it. Step moves two indices. paintEvent draws shownFrame_, which takes the currentFrame_ chosen
 * by the step before, so a frame reaches the screen one step after it is selected. Placement comes
 * from the pet and desktop callbacks in the Context.
 */
#include "ui/bubble/CPetAskDlg.h"

#include "ui/bubble/AskBubbleArt.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

CPetAskDlg::CPetAskDlg(Context context, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      context_(std::move(context))
{
    // Frames passed in are kept as they are. Only an empty list is filled with the 31 drawn
    // frames, so front() below has an element to read.
    if (context_.frames.empty())
        for (int i = 0; i < AskBubbleArt::kFrames; ++i)
            context_.frames.push_back(AskBubbleArt::Frame(i));
    setObjectName(QStringLiteral("CPetAskDlg"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QSize size = context_.frames.front().size();
    // A null first frame has an empty size, so the window falls back to the artwork's 66 × 92.
    setFixedSize(size.isEmpty() ? QSize(AskBubbleArt::kWidth, AskBubbleArt::kHeight) : size);
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
}

CPetAskDlg::~CPetAskDlg() = default;

ScreenRect CPetAskDlg::Desktop() const
{
    if (context_.desktop)
        return context_.desktop();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen ? screen->geometry() : QRect();
    // Gives right and bottom as left + width and top + height. With no primary screen this is an
    // empty rectangle at the origin.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool CPetAskDlg::PlaceAbovePet()
{
    if (!isVisible() || !context_.petWindow)
        return false;
    const ScreenRect r = TipGeometry::AbovePet(context_.petWindow(), width(), height(), Desktop());
    move(r.left, r.top);
    return true;
}

void CPetAskDlg::Step()
{
    if (!animating_ || context_.frames.empty())
        return;
    shownFrame_ = currentFrame_;
    // Wraps at the end: with 31 frames, 30 is followed by 0.
    currentFrame_ = (currentFrame_ + 1) % FrameCount();
    update();
}

void CPetAskDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    animating_ = true;
    // Sets animating_ first, so the first tick's Step is not skipped.
    timer_.start();
    // Before the window reaches the screen, so it never shows up away from the pet.
    PlaceAbovePet();
}

void CPetAskDlg::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    animating_ = false;
    timer_.stop();
}

void CPetAskDlg::mousePressEvent(QMouseEvent* event)
{
    // A left click is the user's answer; the other buttons do nothing.
    event->accept();
    if (event->button() == Qt::LeftButton)
        hide();
}

void CPetAskDlg::paintEvent(QPaintEvent*)
{
    // Skips painting when the index is past the frame list.
    if (shownFrame_ >= FrameCount())
        return;
    QPainter painter(this);
    // Source mode copies the frame's alpha as it is, rather than blending over what was painted
    // before, so the window keeps the frame's own transparency.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, context_.frames[shownFrame_]);
}

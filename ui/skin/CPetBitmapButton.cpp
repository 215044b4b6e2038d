/*
 * A QAbstractButton that paints one frame of an image strip chosen from its state, centred caption
 * text over it, and a red outline while flashing. The style bits given to the constructor decide
 * whether the highlight follows focus or mouse hover, whether the button auto-repeats, and whether
 * a new strip resizes it. Frame indices are kept by role in images_, where -1 means unset and
 * ChosenImage falls back to the selected or normal frame. SetFlash starts a timer whose ticks
 * toggle the outline until flashing is turned off.
 */
#include "ui/skin/CPetBitmapButton.h"

#include "ui/skin/CImageStrip.h"
#include "ui/skin/SkinStyle.h"

#include <QPainter>
#include <QTimerEvent>

namespace
{
// Each tick toggles the outline, so it shows for one second and is hidden for the next.
constexpr int kFlashMs = 1000;
}

CPetBitmapButton::CPetBitmapButton(QWidget* parent, unsigned style) : QAbstractButton(parent), style_(style)
{
    setAttribute(Qt::WA_Hover);
    // Hover-styled buttons take no focus because their highlight follows the mouse; the others
    // highlight on focus.
    setFocusPolicy((style_ & kHover) ? Qt::NoFocus : Qt::StrongFocus);
    setAutoRepeat(style_ & kAutoRepeat);
    setCursor(Qt::PointingHandCursor);
}

// Returns the strip that was set before, so a caller can put it back later.
const CImageStrip* CPetBitmapButton::SetImageList(const CImageStrip* strip)
{
    const CImageStrip* previous = strip_;
    strip_ = strip;
    if (strip_ && (style_ & kAutoSize))
        resize(strip_->FrameSize());
    update();
    return previous;
}

void CPetBitmapButton::SetImages(int normal, int pushed, int focusOrHover, int disabled, int selected)
{
    // An argument of -1 leaves that role's frame as it was, so one role can be changed without
    // repeating the others.
    const int given[5] = {normal, pushed, focusOrHover, disabled, selected};
    for (int i = 0; i < 5; ++i)
        if (given[i] != -1)
            images_[i] = given[i];
    update();
}

void CPetBitmapButton::SetSelected(bool selected)
{
    selected_ = selected;
}

void CPetBitmapButton::SetFlash(bool flash)
{
    flashing_ = flash;
    if (flash)
        flashTimer_.start(kFlashMs, this);
    else
        flashTimer_.stop();
    update();
}

// Order of choice: the disabled frame when disabled; when enabled, the pushed frame while down,
// else the highlight on focus or hover. Any unset result falls back to selected or normal. For
// example, an enabled button held down with no pushed frame shows its normal frame.
int CPetBitmapButton::ChosenImage() const
{
    int chosen = -1;
    if (isEnabled())
    {
        if (isDown())
            chosen = images_[kPushed];
        else if ((!(style_ & kHover) && hasFocus()) || ((style_ & kHover) && mouseOver_))
            chosen = images_[kFocusOrHover];
    }
    else
        chosen = images_[kDisabled];
    if (chosen == -1)
        chosen = selected_ ? images_[kSelected] : images_[kNormal];
    return chosen;
}

QSize CPetBitmapButton::sizeHint() const
{
    // Without a strip the hint is a fixed 62 x 21.
    return strip_ ? strip_->FrameSize() : QSize(62, 21);
}

void CPetBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (strip_)
    {
        // With an edge style and no pushed frame, a down button draws its frame one pixel lower
        // and to the right so it looks pressed.
        const bool sunk = isDown() && (style_ & (kEdge | kDoubleEdge)) && images_[kPushed] == -1;
        const QPixmap frame = strip_->Frame(ChosenImage());
        if (!frame.isNull())
            p.drawPixmap(sunk ? QPoint(1, 1) : QPoint(0, 0), frame);
    }
    if (!text().isEmpty())
    {
        p.setFont(SkinStyle::CaptionFont());
        p.setPen(isEnabled() ? Qt::black : QColor(120, 120, 120));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (flashing_)
    {
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        // Inset by one pixel so the 2-pixel pen stays inside the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void CPetBitmapButton::enterEvent(QEnterEvent* event)
{
    mouseOver_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CPetBitmapButton::leaveEvent(QEvent* event)
{
    mouseOver_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CPetBitmapButton::timerEvent(QTimerEvent* event)
{
    // Any other timer goes to the base class.
    if (event->timerId() != flashTimer_.timerId())
        return QAbstractButton::timerEvent(event);
    flashing_ = !flashing_;
    update();
}

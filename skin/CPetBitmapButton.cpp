/*
 * Draws a skinned button from frames of a CImageStrip it does not own, choosing the frame from its
 * state through an index table, and centres a caption that is split into two lines or shrunk when
 * too wide. The style bits decide whether hover or keyboard focus picks the highlighted frame,
 * whether the button takes the strip's frame size, and whether pressing shows as a one-pixel
 * offset. A flashing red border is toggled by a timer every second until SetFlash(false).
 */
#include "skin/CPetBitmapButton.h"

#include "skin/CImageStrip.h"
#include "skin/SkinStyle.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QToolTip>

namespace
{
constexpr int kFlashMs = 1000;
constexpr int kCaptionMargin = 1;
constexpr int kSmallestCaptionPixels = 8;
} // namespace

CPetBitmapButton::CPetBitmapButton(QWidget* parent, unsigned style) : QAbstractButton(parent), style_(style)
{
    setAttribute(Qt::WA_Hover);
    // Hover-style buttons take no focus, since their highlight follows the mouse instead.
    setFocusPolicy((style_ & kHover) ? Qt::NoFocus : Qt::StrongFocus);
    setAutoRepeat(style_ & kAutoRepeat);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

const CImageStrip* CPetBitmapButton::SetImageList(const CImageStrip* strip)
{
    // Only the pointer is stored; the caller keeps the strip alive and gets the previous pointer
    // back.
    const CImageStrip* previous = strip_;
    strip_ = strip;
    if (strip_ && (style_ & kAutoSize))
        resize(strip_->FrameSize());
    update();
    return previous;
}

void CPetBitmapButton::SetImages(int normal, int pushed, int focusOrHover, int disabled, int selected)
{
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

int CPetBitmapButton::ChosenImage() const
{
    // Pushed beats focus or hover; any entry left at -1 falls back to the selected or normal
    // image, e.g. a focused button with no focus image shows its normal frame.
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

CPetBitmapButton::CaptionLayout CPetBitmapButton::LayOutCaption(const QString& caption, QSize size)
{
    QString text = caption;
    // Trailing spaces are dropped before measuring, so padded captions are not split needlessly.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    CaptionLayout layout{SkinStyle::CaptionFont(), {text}};
    // A pixel each side stays free, so that no stroke touches the face's edge.
    const int room = size.width() - 2 * kCaptionMargin;
    const auto fits = [room](const QFont& font, const QString& line)
    { return QFontMetrics(font).horizontalAdvance(line) <= room; };
    // A caption of one character is returned unchanged even when too wide.
    if (fits(layout.font, text) || text.size() < 2)
        return layout;
    const int pixels = layout.font.pixelSize();
    // The first line takes the larger half: 5 characters split into 3 and 2.
    const QString first = text.left((text.size() + 1) / 2);
    const QString second = text.mid(first.size());
    // Two lines only when each half-height row holds the font's pixel height plus 2 and both
    // halves fit the width.
    if (size.height() / 2 >= pixels + 2 && fits(layout.font, first) && fits(layout.font, second))
    {
        layout.lines = QStringList{first, second};
        return layout;
    }
    // Otherwise shrink a pixel at a time down to 8; if even 8 is too wide the caption is drawn at
    // 8 and clipped.
    for (int smaller = pixels - 1; smaller >= kSmallestCaptionPixels; --smaller)
    {
        layout.font.setPixelSize(smaller);
        if (fits(layout.font, text))
            break;
    }
    return layout;
}

QSize CPetBitmapButton::sizeHint() const
{
    return strip_ ? strip_->FrameSize() : QSize(62, 21);
}

void CPetBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (strip_)
    {
        // Without a pushed frame, edged buttons show pressing by drawing the normal or selected
        // frame one pixel down and right.
        const bool sunk = isDown() && (style_ & (kEdge | kDoubleEdge)) && images_[kPushed] == -1;
        const QPixmap frame = strip_->Frame(ChosenImage());
        if (!frame.isNull())
            p.drawPixmap(sunk ? QPoint(1, 1) : QPoint(0, 0), frame);
    }
    if (!text().isEmpty())
    {
        const CaptionLayout layout = LayOutCaption(text(), size());
        p.setFont(layout.font);
        // Enabled or not, the caption is drawn in the text colour; the disabled frame of the strip shows the state.
        p.setPen(Qt::black);
        const int rows = static_cast<int>(layout.lines.size());
        for (int i = 0; i < rows; ++i)
        {
            // Integer shares make the rows tile the height exactly: height 21 with 2 rows gives y
            // 0 height 10 and y 10 height 11.
            const QRect row(0, height() * i / rows, width(), height() * (i + 1) / rows - height() * i / rows);
            p.drawText(row, Qt::AlignCenter | Qt::TextSingleLine, layout.lines[i]);
        }
    }
    if (flashing_)
    {
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        // Inset a pixel so the 2-pixel pen stays inside the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void CPetBitmapButton::SetTooltipText(const QString& text)
{
    tooltipText_ = text;
}

bool CPetBitmapButton::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractButton::event(event);
    // The button's own text, asked for when the tip is due, shown also over a window that is not active.
    const auto* help = static_cast<QHelpEvent*>(event);
    // An empty text hides any shown tip and ignores the event, but true is still returned so the
    // base class shows no tip of its own.
    if (tooltipText_.isEmpty())
    {
        QToolTip::hideText();
        event->ignore();
    }
    else
        QToolTip::showText(help->globalPos(), tooltipText_, this, rect());
    return true;
}

void CPetBitmapButton::enterEvent(QEnterEvent* event)
{
    // mouseOver_ feeds ChosenImage for hover-style buttons; update repaints with the new frame.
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
    // Only the flash timer is handled here; any other timer goes to the base class.
    if (event->timerId() != flashTimer_.timerId())
        return QAbstractButton::timerEvent(event);
    flashing_ = !flashing_;
    update();
}

/*
 * Styles the label as a 12-pixel underlined blue link with a hand cursor, and turns a left press
 * followed by a left release inside it into one call of onClick.
 */
#include "skin/CPetHyperLink.h"

#include "skin/SkinStyle.h"

#include <QMouseEvent>

CPetHyperLink::CPetHyperLink(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont font = SkinStyle::Font(12);
    font.setUnderline(true);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
    adjustSize();
}

void CPetHyperLink::mousePressEvent(QMouseEvent* event)
{
    pressedInside_ = event->button() == Qt::LeftButton;
    event->accept();
}

void CPetHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, or one after a press by another button, clears the flag without
    // calling onClick.
    const bool click =
        pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    event->accept();
    if (click && onClick)
        onClick();
}

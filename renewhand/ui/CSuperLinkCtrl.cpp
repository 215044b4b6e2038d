/*
 * Implements a clickable text label: SetLink turns the text into a web or mailto target, a press
 * opens it through the current services' URL opener, and enter, leave and press pick a colour that
 * Recolour applies by rewriting the style sheet.
 */
#include "renewhand/ui/CSuperLinkCtrl.h"

#include "platform/Services.h"

#include <QMouseEvent>

CSuperLinkCtrl::CSuperLinkCtrl(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    Recolour(NormalColour());
}

bool CSuperLinkCtrl::SetLink(const QString& text)
{
    // Checked in this order, so a text that holds both "http" and "@" is taken as a web address.
    if (text.contains("http"))
        target_ = text;
    else if (text.contains("@"))
        target_ = "mailto:" + text;
    else
    {
        hl::Services::current().messageBox->show("Error: wrong superlink format", "", hl::MB_OK);
        target_.clear();
        return false;
    }
    return true;
}

void CSuperLinkCtrl::mousePressEvent(QMouseEvent* event)
{
    clicked_ = true;
    Recolour(VisitedColour());
    if (!target_.isEmpty())
        hl::Services::current().urls->open(target_.toStdString());
    QLabel::mousePressEvent(event);
}

void CSuperLinkCtrl::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    // Once clicked, the visited colour wins over hover and stays after the mouse leaves.
    Recolour(clicked_ ? VisitedColour() : HoverColour());
    QLabel::enterEvent(event);
}

void CSuperLinkCtrl::leaveEvent(QEvent* event)
{
    hovering_ = false;
    Recolour(clicked_ ? VisitedColour() : NormalColour());
    QLabel::leaveEvent(event);
}

void CSuperLinkCtrl::Recolour(const QColor& colour)
{
    currentColour_ = colour;
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    setStyleSheet(QString("color: %1; background: transparent;").arg(colour.name()));
}

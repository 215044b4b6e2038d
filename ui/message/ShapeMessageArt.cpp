/*
 * Paints the message window's 210 by 153 picture. It fills the picture with white, then draws the
 * speech bubble and its tail as one outlined shape, then adds the husky head and the bold title.
 * The white left around the shape is what ShapeRegion later cuts from the window.
 */
#include "ui/message/ShapeMessageArt.h"

#include "skin/SkinArtwork.h"

#include <QPainter>
#include <QPainterPath>

QImage ShapeMessageArt::Background()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Every pixel that the bubble does not cover stays pure white, well above ShapeRegion's
    // near-white threshold.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath bubble;
    // The bubble runs from y 4.5 to 143.5, and the tail starts at y 140 inside it. Uniting the two
    // paths draws one rim, with no line where the tail joins the bubble.
    bubble.addRoundedRect(QRectF(4.5, 4.5, kWidth - 9.0, 139.0), 22, 22);
    QPainterPath tail;
    tail.moveTo(94, 140);
    tail.lineTo(105, kHeight - 2.0);
    tail.lineTo(118, 140);
    tail.closeSubpath();
    p.setPen(QPen(QColor(176, 112, 34), 3));
    p.setBrush(QColor(253, 238, 166));
    p.drawPath(bubble.united(tail));

    SkinArtwork::PaintHuskyHead(p, 28, 28, 15);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(120, 64, 16));
    p.drawText(QRectF(50, 14, 140, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("翻滚仔"));
    return image;
}

/*
 * Draws one frame of the ask bubble on demand. The frame index sets a phase over one cycle, and
 * that phase moves the bubble up and down and scales its radius together with the font of the
 * mark, so frames differ only by those two values. The bubble outline and the tail are merged into
 * one shape before they are stroked and filled.
 */
#include "ui/bubble/AskBubbleArt.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
const QColor kPaper(253, 238, 166);
const QColor kRim(176, 112, 34);
const QColor kMark(150, 80, 20);
} // namespace

QImage AskBubbleArt::Frame(int index)
{
    // An index out of range gives a null image, and the tests check this at kFrames and at -1.
    if (index < 0 || index >= kFrames)
        return {};
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // One full bob per cycle, so the last frame leads smoothly back into the first.
    const double phase = 2.0 * kPi * index / kFrames;
    const double bob = 3.0 * std::sin(phase);
    // At index 0 the bob is 0 and the breathe is 1.05. That puts the centre at (33, 32) and gives
    // a radius of 30.45.
    const double breathe = 1.0 + 0.05 * std::cos(phase);

    const QPointF centre(kWidth / 2.0, 32.0 + bob);
    const double radius = 29.0 * breathe;
    QPainterPath bubble;
    bubble.addEllipse(centre, radius, radius * 0.92);
    QPainterPath tail;
    tail.moveTo(centre.x() - 9, centre.y() + radius * 0.7);
    // The tail's tip stays at kHeight - 4 = 88 in every frame, so only its base follows the bob.
    tail.lineTo(centre.x() + 2, kHeight - 4.0);
    tail.lineTo(centre.x() + 11, centre.y() + radius * 0.62);
    tail.closeSubpath();
    // The union lets the rim pen run around the joined outline, with no line where the tail meets
    // the bubble.
    const QPainterPath shape = bubble.united(tail);

    p.setPen(QPen(kRim, 2.5));
    p.setBrush(kPaper);
    p.drawPath(shape);

    // A soft highlight on the upper left keeps the bubble from looking flat.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QPointF(centre.x() - radius * 0.4, centre.y() - radius * 0.45), radius * 0.28, radius * 0.16);

    QFont font = p.font();
    font.setBold(true);
    // At index 0 this is 34 × 1.05 = 35.7, truncated to 35 px.
    font.setPixelSize(static_cast<int>(34 * breathe));
    p.setFont(font);
    p.setPen(kMark);
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter,
               QStringLiteral("?"));
    return image;
}

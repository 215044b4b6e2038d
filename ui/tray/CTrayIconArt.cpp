/*
 * Draws the tray pictures with QPainter rather than loading files. Image accepts only ids from
 * kLoggedIn to kWorking, paints the face on a 32 by 32 grid scaled to the requested size, and then
 * adds a badge for the four badged ids. kLoggedOut gets a grey coat and mask, and every other id
 * gets the darker coat. Icon gathers five sizes of the same id into one QIcon and gives a null
 * icon when the id has no picture.
 */
#include "ui/tray/CTrayIconArt.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
// Coordinates are in 32 by 32 units, and the caller's scale maps them to the real size.
void DrawFace(QPainter& p, const QColor& coat, const QColor& mask)
{
    // Ears, head, white mask, eyes and nose of a husky, on a 32 by 32 grid.
    p.setPen(Qt::NoPen);
    p.setBrush(coat);
    p.drawPolygon(QPolygonF({QPointF(5, 14), QPointF(8, 2), QPointF(14, 9)}));
    p.drawPolygon(QPolygonF({QPointF(27, 14), QPointF(24, 2), QPointF(18, 9)}));
    p.drawEllipse(QRectF(4, 7, 24, 22));
    p.setBrush(mask);
    QPainterPath face;
    face.moveTo(16, 12);
    face.cubicTo(9, 12, 7, 20, 9, 24);
    face.cubicTo(11, 29, 21, 29, 23, 24);
    face.cubicTo(25, 20, 23, 12, 16, 12);
    p.drawPath(face);
    p.setBrush(QColor(40, 90, 170));
    p.drawEllipse(QRectF(10.5, 16, 3.5, 3.5));
    p.drawEllipse(QRectF(18, 16, 3.5, 3.5));
    p.setBrush(QColor(25, 25, 25));
    p.drawEllipse(QRectF(14, 21, 4, 3));
}

// The badge disc fills the grid's lower right corner, from 19 to 32. kLoggedIn and kLoggedOut
// reach the default case and get no badge.
void DrawBadge(QPainter& p, int id)
{
    const QRectF badge(19, 19, 13, 13);
    // The white pen outlines the disc only; each case then switches to NoPen so the white symbol
    // has no outline.
    p.setPen(QPen(Qt::white, 1.2));
    switch (id)
    {
    case CTrayIconArt::kPaused:
        p.setBrush(QColor(90, 120, 200));
        p.drawEllipse(badge);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(22.5, 22, 2.2, 7));
        p.drawRect(QRectF(26.3, 22, 2.2, 7));
        break;
    case CTrayIconArt::kDoNotDisturb:
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(badge);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(21.5, 24.5, 8, 2.2));
        break;
    case CTrayIconArt::kFlagged:
        p.setBrush(QColor(250, 170, 30));
        p.drawEllipse(badge);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(24.4, 21.5, 2.2, 5.5));
        p.drawRect(QRectF(24.4, 28, 2.2, 2));
        break;
    case CTrayIconArt::kWorking:
        p.setBrush(QColor(60, 150, 70));
        p.drawEllipse(badge);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 70, 30));
        p.drawRect(QRectF(21.5, 24, 8, 5));
        p.drawRect(QRectF(23.5, 22.5, 4, 2));
        break;
    default:
        break;
    }
}
} // namespace

QImage CTrayIconArt::Image(int id, int size)
{
    // This relies on the six ids being consecutive, so 2090 or 2097 gives a null image.
    if (id < kLoggedIn || id > kWorking)
        return QImage();
    // The transparent fill keeps everything outside the face see-through in the tray.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 0.5, so the badge's 19 to 32 becomes 9.5 to 16 pixels.
    p.scale(size / 32.0, size / 32.0);
    if (id == kLoggedOut)
        DrawFace(p, QColor(150, 150, 150), QColor(225, 225, 225));
    else
        DrawFace(p, QColor(95, 105, 120), QColor(250, 250, 250));
    DrawBadge(p, id);
    return image;
}

QIcon CTrayIconArt::Icon(int id)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48})
    {
        const QImage image = Image(id, size);
        // An id without a picture fails at the first size, so no half-filled icon is returned.
        if (image.isNull())
            return QIcon();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

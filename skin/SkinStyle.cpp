/*
 * Builds the caption font and the rounded window region that the skinned dialogs share. Font gives
 * Qt an ordered list of families to fall back through, and it sets the size in pixels rather than
 * points. RoundedRegion joins two crossing rectangles with four corner ellipses.
 */
#include "skin/SkinStyle.h"

#include <QStringList>

namespace SkinStyle
{
QFont Font(int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies(QStringList{"NSimSun", "新宋体", "Noto Sans CJK SC", "Noto Sans CJK", "Noto Sans"});
    font.setPixelSize(pixelHeight);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

QRegion RoundedRegion(const QRect& rect, int ellipseW, int ellipseH)
{
    if (rect.isEmpty())
        return QRegion();
    // The radii are half the ellipse sizes, clamped so a corner never exceeds the rectangle. With
    // the default 9×9 on a 62×21 rect, rx = ry = 4 by integer division, so each corner box is 8×8.
    const int rx = std::min(ellipseW, rect.width()) / 2;
    const int ry = std::min(ellipseH, rect.height()) / 2;
    // The body without its four corners, then each corner's quarter ellipse.
    QRegion region(rect.adjusted(rx, 0, -rx, 0));
    region += QRegion(rect.adjusted(0, ry, 0, -ry));
    const QSize corner(2 * rx, 2 * ry);
    // The code uses right() + 1 and bottom() + 1 because QRect's right and bottom are one pixel
    // inside left + width and top + height.
    const QPoint origins[] = {rect.topLeft(), QPoint(rect.right() + 1 - 2 * rx, rect.top()),
                              QPoint(rect.left(), rect.bottom() + 1 - 2 * ry),
                              QPoint(rect.right() + 1 - 2 * rx, rect.bottom() + 1 - 2 * ry)};
    for (const QPoint& origin : origins)
        region += QRegion(QRect(origin, corner), QRegion::Ellipse);
    return region;
}
} // namespace SkinStyle

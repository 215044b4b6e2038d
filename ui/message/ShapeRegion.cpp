/*
 * Turns a picture into a window shape. It scans each row of the area both the picture and the
 * client cover, and adds each run of pixels that are not near-white as a one-pixel-high rectangle.
 * Near-white pixels end a run and are left out.
 */
#include "ui/message/ShapeRegion.h"

#include <algorithm>

QRegion ShapeRegion::FromArtwork(const QImage& art, QSize client)
{
    QRegion region;
    // Pixels beyond either size are never read, so a larger client adds nothing.
    const int w = std::min(art.width(), client.width());
    const int h = std::min(art.height(), client.height());
    for (int y = 0; y < h; ++y)
    {
        int runStart = 0;
        for (int x = 0; x < w; ++x)
        {
            const QRgb pixel = art.pixel(x, y);
            if (qRed(pixel) > kNearWhite && qGreen(pixel) > kNearWhite && qBlue(pixel) > kNearWhite)
            {
                // Adds a run only if it has at least one pixel. For the row W##W#, the W at x 3
                // adds 1 to 3.
                if (runStart != x)
                    region += QRect(runStart, y, x - runStart, 1);
                runStart = x + 1;
            }
        }
        // This adds the run still open at the row's end; for W##W# that is 4 to 5.
        if (runStart < w)
            region += QRect(runStart, y, w - runStart, 1);
    }
    return region;
}

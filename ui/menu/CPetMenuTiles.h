#pragma once
#include <QImage>

/// The menu skin: ten 8 by 5 tiles side by side (80 by 5), magenta where the skin is transparent.
/// Tiles 0, 1, 2 top left, top, top right; 3, 9, 4 left, middle, right; 6, 7, 8 bottom left, bottom,
/// bottom right; 5 unused.
class CPetMenuTiles
{
public:
    static QImage Build();
    /// One tile with the magenta made transparent.
    static QImage Tile(const QImage& skin, int index);
};

/*
 * Builds the menu skin from the character patterns below into one 80 by 5 image and cuts single
 * tiles from it. Build stores the skin opaque, with magenta marking the see-through pixels. Tile
 * turns that magenta into full transparency on a copy, so callers build once and cut each tile as
 * they need it.
 */
#include "ui/menu/CPetMenuTiles.h"

#include "ui/menu/PetMenuGeometry.h"

namespace
{
// Marks the transparent pixels in the opaque skin; Tile finds it by comparing colour bits only.
constexpr QRgb kMagenta = qRgb(255, 0, 255);
constexpr QRgb kBorder = qRgb(240, 160, 80);
constexpr QRgb kFill = qRgb(255, 251, 236);
constexpr QRgb kShade = qRgb(250, 236, 200);

// One tile as 5 rows of 8 characters: '.' transparent, '#' border, 'o' fill, 's' shade.
const char* const kPatterns[PetMenuGeometry::kTileCount][5] = {
    {"...#####", "..#ooooo", ".#oooooo", "#ooooooo", "#ooooooo"}, // 0 top left
    {"########", "oooooooo", "oooooooo", "oooooooo", "oooooooo"}, // 1 top
    {"#####...", "ooooo#..", "oooooo#.", "ooooooo#", "ooooooo#"}, // 2 top right
    {"#ooooooo", "#ooooooo", "#ooooooo", "#ooooooo", "#ooooooo"}, // 3 left
    {"ooooooo#", "ooooooo#", "ooooooo#", "ooooooo#", "ooooooo#"}, // 4 right
    {"........", "........", "........", "........", "........"}, // 5 unused
    {"#ooooooo", "#sssssss", ".#ssssss", "..#sssss", "...#####"}, // 6 bottom left
    {"oooooooo", "ssssssss", "ssssssss", "ssssssss", "########"}, // 7 bottom
    {"ooooooo#", "sssssss#", "ssssss#.", "sssss#..", "#####..."}, // 8 bottom right
    {"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo"}, // 9 middle
};
} // namespace

QImage CPetMenuTiles::Build()
{
    const int w = PetMenuGeometry::kTileWidth;
    // RGB32 holds no alpha, which is why transparency is carried as magenta until Tile.
    QImage skin(w * PetMenuGeometry::kTileCount, PetMenuGeometry::kTileHeight, QImage::Format_RGB32);
    for (int t = 0; t < PetMenuGeometry::kTileCount; ++t)
        for (int y = 0; y < PetMenuGeometry::kTileHeight; ++y)
            for (int x = 0; x < w; ++x)
            {
                const char c = kPatterns[t][y][x];
                // Any character other than '#', 'o' or 's' becomes magenta; for example, tile 0's
                // first row "...#####" gives three magenta pixels followed by five border pixels.
                skin.setPixel(t * w + x, y, c == '#' ? kBorder : c == 'o' ? kFill : c == 's' ? kShade : kMagenta);
            }
    return skin;
}

QImage CPetMenuTiles::Tile(const QImage& skin, int index)
{
    // The copy is converted to ARGB32 so that it can hold per-pixel alpha.
    QImage tile =
        skin.copy(index * PetMenuGeometry::kTileWidth, 0, PetMenuGeometry::kTileWidth, PetMenuGeometry::kTileHeight)
            .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            if ((tile.pixel(x, y) & 0xFFFFFF) == (kMagenta & 0xFFFFFF))
                tile.setPixel(x, y, qRgba(0, 0, 0, 0));
    return tile;
}

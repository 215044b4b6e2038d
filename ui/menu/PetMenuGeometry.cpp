/*
 * Computes the pixel layout the menu style draws by: item widths and heights, which skin tiles go
 * where, and the rectangles of the selection box, separator line, label, check dot and flash ring.
 * Each function is static and depends only on its arguments, working on RECTs whose right and
 * bottom edges are exclusive. The style passes in item rectangles already narrowed by the 6 pixels
 * of skin beyond them.
 */
#include "ui/menu/PetMenuGeometry.h"

namespace
{
RECT Make(long l, long t, long r, long b)
{
    RECT x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}
} // namespace

// First is tested before Last, so a lone item (index 0, count 1) is First; in a count of 3, index
// 1 is Between and index 2 is Last.
PetMenuGeometry::Position PetMenuGeometry::PositionOf(int index, int count)
{
    if (index == 0)
        return First;
    return index == count - 1 ? Last : Between;
}

int PetMenuGeometry::ExtraSpacing(int tabWidth, int xWidth)
{
    return tabWidth > 3 ? 0 : xWidth;
}

int PetMenuGeometry::ItemHeight(int fontHeight, Position position, bool separator)
{
    if (separator)
        return kSeparatorHeight;
    // Negative heights count by their magnitude: -12 and 12 both give 21 at the edges and 19 in
    // between.
    const int h = fontHeight < 0 ? -fontHeight : fontHeight;
    return h + (position == Between ? 7 : 9);
}

int PetMenuGeometry::ItemWidth(int textWidth, int extraSpacing, int checkMarkWidth)
{
    // Example: text 40, extra 0 and check mark 13 give 40 + 5 + 44 + 0 - 12 = 77.
    return textWidth + 5 + 2 * kBoxWidth + extraSpacing - (checkMarkWidth - 1);
}

std::vector<PetMenuGeometry::Strip> PetMenuGeometry::SkinStrips(const RECT& r, Position position)
{
    // Adds back the 6 pixels the caller took off, so the skin reaches the pop-up edge.
    const long right = r.right + 6;
    // The top and bottom edges are 5 pixels high, measured from the item's own edges.
    switch (position)
    {
    // Example: a first item (0, 0, 94, 21) gives a strip of tiles 0, 1, 2 at (0, 0, 100, 5) and a
    // body of tiles 3, 9, 4 at (0, 5, 100, 21); Last mirrors this at the bottom with tiles 6, 7,
    // 8.
    case First:
        return {{Make(r.left, r.top, right, r.top + kTileHeight), {0, 1, 2}},
                {Make(r.left, r.top + kTileHeight, right, r.bottom), {3, 9, 4}}};
    case Last:
        return {{Make(r.left, r.bottom - kTileHeight, right, r.bottom), {6, 7, 8}},
                {Make(r.left, r.top, right, r.bottom - kTileHeight), {3, 9, 4}}};
    case Between:
        break;
    }
    return {{Make(r.left, r.top, right, r.bottom), {3, 9, 4}}};
}

std::array<RECT, 3> PetMenuGeometry::StripTiles(const RECT& s)
{
    // The left tile takes the strip's first 8 pixels, and the middle tile stretches from there to
    // 8 pixels short of the right edge.
    return {Make(s.left, s.top, s.left + kTileWidth, s.bottom),
            Make(s.left + kTileWidth, s.top, s.right - kTileWidth, s.bottom),
            Make(s.right - 2 * kTileWidth, s.top, s.right - kTileWidth, s.bottom)};
}

RECT PetMenuGeometry::SelectionBox(const RECT& r, Position position)
{
    // Inset 13 pixels on the left and 16 on the right; the first and last items lose 6 more pixels
    // at their outer edge so the box clears the skin's border strip.
    RECT box = Make(r.left + 13, r.top, r.right - 16, r.bottom);
    if (position == First)
        box.top += 6;
    else if (position == Last)
        box.bottom -= 6;
    return box;
}

RECT PetMenuGeometry::SeparatorLine(const RECT& r)
{
    // r arrives narrowed by 6, so the line ends 16 pixels short of the pop-up edge.
    return Make(r.left + 13, r.top + 1, r.right + 6 - 16, r.bottom - 1);
}

RECT PetMenuGeometry::TextRect(const RECT& r, Position position)
{
    RECT t = r;
    if (position == First)
        t.top += 5;
    else if (position == Last)
        t.bottom -= 5;
    // left is relative to the item; callers add the item's own left edge.
    t.left = kLabelLeft;
    return t;
}

RECT PetMenuGeometry::CheckDot(int textTop)
{
    // x is relative to the item, y is absolute.
    return Make(13, textTop + 5, 19, textTop + 11);
}

bool PetMenuGeometry::FlashRing(const RECT& r, RECT& ring)
{
    ring = Make(r.left + 2, r.top + 3, r.right - 7, r.bottom - 2);
    // True only for items more than 5 pixels high.
    return ring.top < ring.bottom;
}

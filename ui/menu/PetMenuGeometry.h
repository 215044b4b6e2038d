#pragma once
#include "platform/WinTypes.h"

#include <array>
#include <vector>

/// Where the pet menus' owner-drawn look puts its pieces: item sizes, skin strips, selection box, check
/// dot and the guide's flashing ring. Rectangles are left, top, right, bottom in item coordinates.
class PetMenuGeometry
{
public:
    enum Position
    {
        First = 0,
        Between = 1,
        Last = 2
    };

    static constexpr int kBoxWidth = 22;
    static constexpr int kBoxHeight = 21;
    static constexpr int kTileWidth = 8;
    static constexpr int kTileHeight = 5;
    static constexpr int kTileCount = 10;
    static constexpr int kSeparatorHeight = 3;
    static constexpr int kLabelLeft = 23;
    static constexpr int kAcceleratorInset = 14;
    static constexpr int kCornerEllipse = 6;
    static constexpr int kTextMaxBytes = 99;

    /// An item that is both first and last counts as first.
    static Position PositionOf(int index, int count);
    /// 0 when a tab is drawn wider than 3 pixels, else the width of "x".
    static int ExtraSpacing(int tabWidth, int xWidth);
    static int ItemHeight(int fontHeight, Position position, bool separator);
    static int ItemWidth(int textWidth, int extraSpacing, int checkMarkWidth);

    struct Strip
    {
        RECT rect;
        std::array<int, 3> tiles; ///< left, middle, right tile numbers
    };
    /// The skin behind an item whose rectangle is `item` (its right edge already widened by 8).
    static std::vector<Strip> SkinStrips(const RECT& item, Position position);
    /// Where the three tiles of a strip go: left and right 8 wide, the middle one stretched between.
    static std::array<RECT, 3> StripTiles(const RECT& strip);
    static RECT SelectionBox(const RECT& item, Position position);
    static RECT SeparatorLine(const RECT& item);
    static RECT TextRect(const RECT& item, Position position);
    static RECT CheckDot(int textTop);
    /// The ring around the flashing item; false when it has no height.
    static bool FlashRing(const RECT& item, RECT& ring);
};

/*
 * These tests fix the pet menu's pixel geometry as exact numbers that PetMenuGeometry must
 * reproduce. They cover where an item stands in the list, item heights and widths, the skin strips
 * with their three tiles each, and the selection box, text rectangle, check dot, separator line
 * and flash ring. Most cases use the same 100 by 20 item at the top 20. R builds a RECT and T
 * turns it into a tuple, so that EXPECT_EQ can compare and print all four edges at once.
 */
#include "ui/menu/PetMenuGeometry.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
using G = PetMenuGeometry;

// Takes the edges in RECT's own order: left, top, right, bottom.
RECT R(long l, long t, long r, long b)
{
    RECT x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}

// A tuple compares all four edges in one expectation and shows every edge when one of them
// differs.
auto T(const RECT& r)
{
    return std::make_tuple(r.left, r.top, r.right, r.bottom);
}

TEST(PetMenuGeometryTest, PositionsWithASingleItemCountingAsFirst)
{
    // Index 0 is First even when the menu has only one item, so a lone item never counts as Last.
    EXPECT_EQ(G::PositionOf(0, 1), G::First);
    EXPECT_EQ(G::PositionOf(0, 3), G::First);
    EXPECT_EQ(G::PositionOf(1, 3), G::Between);
    EXPECT_EQ(G::PositionOf(2, 3), G::Last);
}

TEST(PetMenuGeometryTest, ItemSizes)
{
    // A height of -12 gives the same 21 as 12. First and Last items are 21 high and Between items
    // 19; with the last flag true the height is 3 at either end.
    EXPECT_EQ(G::ItemHeight(-12, G::First, false), 21);
    EXPECT_EQ(G::ItemHeight(12, G::Last, false), 21);
    EXPECT_EQ(G::ItemHeight(12, G::Between, false), 19);
    EXPECT_EQ(G::ItemHeight(12, G::First, true), 3);
    EXPECT_EQ(G::ItemHeight(12, G::Last, true), 3);
    // w + 5 + 2 * 22 + extra - (check - 1)
    EXPECT_EQ(G::ItemWidth(40, 0, 13), 40 + 5 + 44 - 12);
    EXPECT_EQ(G::ItemWidth(40, 6, 13), 40 + 5 + 44 + 6 - 12);
    // The spacing is 0 for 4 and 6 (the second argument) for both 3 and 0.
    EXPECT_EQ(G::ExtraSpacing(4, 6), 0);
    EXPECT_EQ(G::ExtraSpacing(3, 6), 6);
    EXPECT_EQ(G::ExtraSpacing(0, 6), 6);
}

TEST(PetMenuGeometryTest, SkinStripsByPosition)
{
    const RECT item = R(0, 20, 100, 40);
    // The strips are 6 wider than the item (0 to 106). The top 5 rows use tiles 0, 1, 2 and the
    // rest of the item (25 to 40) uses tiles 3, 9, 4.
    const auto first = G::SkinStrips(item, G::First);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(T(first[0].rect), std::make_tuple(0L, 20L, 106L, 25L));
    EXPECT_EQ(first[0].tiles, (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(T(first[1].rect), std::make_tuple(0L, 25L, 106L, 40L));
    EXPECT_EQ(first[1].tiles, (std::array<int, 3>{3, 9, 4}));

    // For the last item the bottom 5 rows (35 to 40) come first with tiles 6, 7, 8, and the body
    // above them comes second.
    const auto last = G::SkinStrips(item, G::Last);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(T(last[0].rect), std::make_tuple(0L, 35L, 106L, 40L));
    EXPECT_EQ(last[0].tiles, (std::array<int, 3>{6, 7, 8}));
    EXPECT_EQ(T(last[1].rect), std::make_tuple(0L, 20L, 106L, 35L));

    const auto between = G::SkinStrips(item, G::Between);
    ASSERT_EQ(between.size(), 1u);
    EXPECT_EQ(T(between[0].rect), std::make_tuple(0L, 20L, 106L, 40L));
    EXPECT_EQ(between[0].tiles, (std::array<int, 3>{3, 9, 4}));

    // A strip 106 wide splits into a left tile 0 to 8, a middle tile 8 to 98 and a third tile 90
    // to 98.
    const auto tiles = G::StripTiles(R(0, 0, 106, 5));
    EXPECT_EQ(T(tiles[0]), std::make_tuple(0L, 0L, 8L, 5L));
    EXPECT_EQ(T(tiles[1]), std::make_tuple(8L, 0L, 98L, 5L));
    EXPECT_EQ(T(tiles[2]), std::make_tuple(90L, 0L, 98L, 5L));
}

TEST(PetMenuGeometryTest, SelectionTextCheckAndSeparator)
{
    const RECT item = R(0, 20, 100, 40);
    // The box runs from x 13 to 84. The first item loses 6 rows at its top (20 becomes 26) and the
    // last item loses 6 at its bottom (40 becomes 34).
    EXPECT_EQ(T(G::SelectionBox(item, G::First)), std::make_tuple(13L, 26L, 84L, 40L));
    EXPECT_EQ(T(G::SelectionBox(item, G::Last)), std::make_tuple(13L, 20L, 84L, 34L));
    EXPECT_EQ(T(G::SelectionBox(item, G::Between)), std::make_tuple(13L, 20L, 84L, 40L));
    // Text starts at x 23 and keeps the item's right edge. First and last items give up 5 rows at
    // their rounded end.
    EXPECT_EQ(T(G::TextRect(item, G::First)), std::make_tuple(23L, 25L, 100L, 40L));
    EXPECT_EQ(T(G::TextRect(item, G::Last)), std::make_tuple(23L, 20L, 100L, 35L));
    // For 25 the dot is a 6 by 6 square at x 13, y 30, which is 25 + 5.
    EXPECT_EQ(T(G::CheckDot(25)), std::make_tuple(13L, 30L, 19L, 36L));
    // A 3-high separator item at 20 to 23 gives a one-pixel line at y 21, from x 13 to 90.
    EXPECT_EQ(T(G::SeparatorLine(R(0, 20, 100, 23))), std::make_tuple(13L, 21L, 90L, 22L));
}

TEST(PetMenuGeometryTest, FlashRingNeedsHeight)
{
    // A 20-high item gives the ring 2 to 93 by 23 to 38. Items 5 and 4 high make the call return
    // false.
    RECT ring;
    ASSERT_TRUE(G::FlashRing(R(0, 20, 100, 40), ring));
    EXPECT_EQ(T(ring), std::make_tuple(2L, 23L, 93L, 38L));
    EXPECT_FALSE(G::FlashRing(R(0, 20, 100, 25), ring));
    EXPECT_FALSE(G::FlashRing(R(0, 20, 100, 24), ring));
}
} // namespace

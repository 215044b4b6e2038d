/*
 * Tests ClassifyRectRelation, which tells whether a rectangle crosses an edge of the desktop and
 * reports a side code through an optional pointer, and RectContains, whose bounds include the
 * edges.
 */
#include "platform/RectUtil.h"

#include <gtest/gtest.h>

namespace
{
// Builds a RECT from left, top, right and bottom, in that order.
RECT Rect(long l, long t, long r, long b)
{
    RECT rect;
    rect.left = l;
    rect.top = t;
    rect.right = r;
    rect.bottom = b;
    return rect;
}

TEST(RectUtilTest, ClassifyRectRelationAgainstTheDesktop)
{
    const RECT desktop = Rect(0, 0, 1920, 1080);
    struct Case
    {
        const char* name;
        RECT pet;
        bool crosses;
        int side;
    };
    // Side codes as expected here: 1 left, 2 right, 3 top, 4 bottom, and 5 with no crossing for a
    // rectangle wholly inside or wholly outside. For example, (1800,500)-(2040,680) reaches past
    // the right edge at 1920, which gives 2.
    const Case cases[] = {
        {"straddles right edge", Rect(1800, 500, 2040, 680), true, 2},
        {"straddles left edge", Rect(-100, 500, 140, 680), true, 1},
        {"straddles bottom edge", Rect(500, 1000, 740, 1180), true, 4},
        {"straddles top edge", Rect(500, -50, 740, 130), true, 3},
        {"wholly inside", Rect(500, 500, 740, 680), false, 5},
        {"wholly outside", Rect(3000, 3000, 3100, 3100), false, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int side = -1;
        EXPECT_EQ(ClassifyRectRelation(c.pet, desktop, &side), c.crosses);
        EXPECT_EQ(side, c.side);
        // A null side pointer is accepted and gives the same answer.
        EXPECT_EQ(ClassifyRectRelation(c.pet, desktop, nullptr), c.crosses);
    }
    int side = -1;
    // A rectangle that encloses the whole desktop crosses no single edge and gets side 0, not the
    // 5 of the cases above.
    EXPECT_FALSE(ClassifyRectRelation(Rect(-10, -10, 5000, 5000), Rect(10, 10, 20, 20), &side));
    EXPECT_EQ(side, 0);
}

TEST(RectUtilTest, RectContainsIncludesTouchingEdges)
{
    const RECT outer = Rect(0, 0, 100, 100);
    EXPECT_TRUE(RectContains(outer, Rect(0, 0, 100, 100)));
    EXPECT_TRUE(RectContains(outer, Rect(10, 10, 20, 20)));
    EXPECT_FALSE(RectContains(outer, Rect(-1, 10, 20, 20)));
    EXPECT_FALSE(RectContains(outer, Rect(10, 10, 20, 101)));
}
} // namespace

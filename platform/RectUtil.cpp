/*
 * Classifies how two rectangles overlap by their edges, trying the horizontal edges before the
 * vertical ones.
 */
#include "platform/RectUtil.h"

namespace
{
bool Within(long low, long value, long high)
{
    return low <= value && value <= high;
}
} // namespace

bool ClassifyRectRelation(const RECT& a, const RECT& b, int* side)
{
    int result = 0;
    // Order matters: equal rectangles match here first and give 2; a {0,0,10,10} and b {5,0,20,10}
    // fail this test and match the next one, giving 1.
    if (Within(b.left, a.left, b.right) && a.right >= b.right)
        result = 2;
    else if (Within(a.left, b.left, a.right) && b.right >= a.right)
        result = 1;
    else if (Within(b.top, a.top, b.bottom) && a.bottom >= b.bottom)
        result = 4;
    else if (Within(a.top, b.top, a.bottom) && b.bottom >= a.bottom)
        result = 3;
    else
        result = RectContains(a, b) ? 0 : 5;
    if (side)
        *side = result;
    return result != 0 && result != 5;
}

bool RectContains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

#pragma once
#include "platform/WinTypes.h"

/// How rectangle a crosses an edge of rectangle b: side 2 right edge, 1 left, 4 bottom, 3 top (true). Otherwise
/// false with side 0 when b lies inside a and 5 when not. side may be null.
bool ClassifyRectRelation(const RECT& a, const RECT& b, int* side);

/// Whether inner lies wholly inside outer (edges may touch).
bool RectContains(const RECT& outer, const RECT& inner);

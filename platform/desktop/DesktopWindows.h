#pragma once
#include "platform/desktop/IDesktopQuery.h"

#include <vector>

/// Among the windows (topmost first) whose top edge lies at or below the pet's bottom and which overlap it
/// horizontally, the one with the highest top edge whose top edge is not covered at the pet's left or right x
/// by a window above it. None: an empty title, a null handle and the rectangle (INT_MAX, INT_MAX, INT_MIN, INT_MIN).
DesktopWindowInfo SelectTopEdgeWindow(const std::vector<DesktopWindowInfo>& windows, const RECT& pet);

/// Lists the visible top-level windows other than the pet (leaving out those with no positive coordinate) and
/// selects the one whose top edge lies below the pet.
DesktopWindowInfo FindWindowBelowPet(HWND pet);

#pragma once
#include "ui/browser/TipGeometry.h"

/// Where a window the user opens goes so that the pet stays in view: the place it would take holds when it
/// leaves the pet uncovered; otherwise the window moves beside the pet, the least distance that uncovers the pet,
/// wholly on the pet's screen when it can. A window too large to stand beside the pet on the screen may reach
/// past the screen's right or bottom edge, its top-left corner (the start of its title row) and at least a third
/// of it on the screen. When no such place uncovers the pet, the window goes where it covers the least of it.
class BesidePetPlacement
{
public:
    /// `pet`: what shows of the pet on the screen; `place`: the window where it would open (its size included);
    /// `screen`: the screen's working area. Returns the window's rectangle.
    static ScreenRect Place(const ScreenRect& pet, const ScreenRect& place, const ScreenRect& screen);

private:
    static int Overlap(const ScreenRect& a, const ScreenRect& b);
    /// Moved onto the screen wholly (`overflow` false), or with its top-left corner and a third of its width and
    /// height on it.
    static ScreenRect OnScreen(ScreenRect window, const ScreenRect& screen, bool overflow);
};

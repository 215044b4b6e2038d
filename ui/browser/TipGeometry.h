#pragma once

#include <vector>

/// A window rectangle in desktop pixels (right and bottom exclusive, as the window system reports them).
struct ScreenRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const ScreenRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

/// Where the taskbar stands; anything but the bottom or the right edge is ignored.
enum class TaskbarEdge
{
    None,
    Bottom,
    Right
};

/// The tip window's and the pet-following windows' placement, as pure functions of the rectangles involved.
namespace TipGeometry
{
/// Gap between the tip and the right edge of the desktop (or a right taskbar).
constexpr int kRightGap = 10;

/// The taskbar counts as at the bottom when it starts at the left edge below the top, at the right when it
/// starts at the top right of the left edge.
TaskbarEdge EdgeOf(const ScreenRect& taskbar);
/// The taskbar rectangle the desktop's working area leaves free (a panel at the bottom or the right), or an
/// empty one.
ScreenRect TaskbarFromWorkArea(const ScreenRect& desktop, const ScreenRect& workArea);
/// The working area left beside the panels at the bottom edge (touching it, not the top) and at the right edge
/// (reaching from the top to the bottom): a panel that reserves no room of the working area (a tray host
/// without a strut) is a taskbar all the same.
ScreenRect WorkAreaBesidePanels(const ScreenRect& desktop, ScreenRect workArea, const std::vector<ScreenRect>& panels);
/// Before the slide-in: the top edge on the desktop's bottom edge, 10 pixels from its right edge.
ScreenRect StartRect(int width, int height, const ScreenRect& desktop);
/// One slide-in step: rises from below the screen until it stands fully above the bottom edge (or a bottom
/// taskbar), 10 pixels from the right edge (or a right taskbar).
ScreenRect SlideInRect(int width, int height, const ScreenRect& desktop, const ScreenRect& taskbar, int remainingMs,
                       int totalMs);
/// One slide-out step: moves the current rectangle by a fifth of the distance run so far, so the tip drops
/// away with growing speed.
ScreenRect SlideOutRect(const ScreenRect& current, const ScreenRect& taskbar, int remainingMs, int totalMs);
/// Above the pet: centred on the pet window, the bottom edge 90 pixels below its top; below that line when
/// there is no room above; pushed back onto the desktop at the left and right edges.
ScreenRect AbovePet(const ScreenRect& pet, int width, int height, const ScreenRect& desktop);
} // namespace TipGeometry

/*
 * Places the tip window and the pet-following windows as pure functions of the desktop, taskbar
 * and pet rectangles. EdgeOf classifies a taskbar that TaskbarFromWorkArea derives, with
 * WorkAreaBesidePanels supplying its work area. StartRect gives the first position, SlideInRect
 * and SlideOutRect give each later step shifted by that edge, and AbovePet keeps a window near the
 * pet on the desktop.
 */
#include "ui/browser/TipGeometry.h"

#include <algorithm>

namespace TipGeometry
{
TaskbarEdge EdgeOf(const ScreenRect& taskbar)
{
    if (taskbar.Width() <= 0 || taskbar.Height() <= 0)
        return TaskbarEdge::None;
    // A taskbar at x 0 below the top is at the bottom, and one at y 0 right of x 0 is at the
    // right. One at the top-left corner, or anywhere else, is None.
    if (taskbar.left == 0 && taskbar.top != 0)
        return TaskbarEdge::Bottom;
    if (taskbar.left != 0 && taskbar.top == 0)
        return TaskbarEdge::Right;
    return TaskbarEdge::None;
}

ScreenRect TaskbarFromWorkArea(const ScreenRect& desktop, const ScreenRect& workArea)
{
    if (workArea.bottom < desktop.bottom)
        return {desktop.left, workArea.bottom, desktop.right, desktop.bottom};
    if (workArea.right < desktop.right)
        return {workArea.right, desktop.top, desktop.right, desktop.bottom};
    return {};
}

ScreenRect WorkAreaBesidePanels(const ScreenRect& desktop, ScreenRect workArea, const std::vector<ScreenRect>& panels)
{
    for (const ScreenRect& panel : panels)
    {
        if (panel.Width() <= 0 || panel.Height() <= 0)
            continue;
        if (panel.bottom >= desktop.bottom && panel.top > desktop.top)
            workArea.bottom = std::min(workArea.bottom, panel.top);
        else if (panel.right >= desktop.right && panel.left > desktop.left && panel.top <= desktop.top)
            workArea.right = std::min(workArea.right, panel.left);
    }
    return workArea;
}

ScreenRect StartRect(int width, int height, const ScreenRect& desktop)
{
    const int right = desktop.right - kRightGap;
    return {right - width, desktop.bottom, right, desktop.bottom + height};
}

ScreenRect SlideInRect(int width, int height, const ScreenRect& desktop, const ScreenRect& taskbar, int remainingMs,
                       int totalMs)
{
    // A slide of no length has arrived.
    int dy = totalMs > 0 ? (remainingMs - totalMs) * height / totalMs : -height;
    int dx = 0;
    switch (EdgeOf(taskbar))
    {
    case TaskbarEdge::Bottom:
        dy -= taskbar.Height();
        break;
    case TaskbarEdge::Right:
        dx = -taskbar.Width();
        break;
    case TaskbarEdge::None:
        break;
    }
    ScreenRect r;
    r.right = desktop.right + dx - kRightGap;
    r.left = r.right - width;
    r.top = desktop.bottom + dy;
    r.bottom = r.top + height;
    return r;
}

ScreenRect SlideOutRect(const ScreenRect& current, const ScreenRect& taskbar, int remainingMs, int totalMs)
{
    // dy runs from 0 to the full height as remaining falls. A bottom taskbar replaces it with the
    // taskbar's height, a right one adds its width as dx, and a fifth of each moves the rectangle.
    int dy = totalMs > 0 ? (totalMs - remainingMs) * current.Height() / totalMs : current.Height();
    int dx = 0;
    switch (EdgeOf(taskbar))
    {
    case TaskbarEdge::Bottom:
        dy = taskbar.Height();
        break;
    case TaskbarEdge::Right:
        dx = taskbar.Width();
        break;
    case TaskbarEdge::None:
        break;
    }
    return {current.left + dx / 5, current.top + dy / 5, current.right + dx / 5, current.bottom + dy / 5};
}

ScreenRect AbovePet(const ScreenRect& pet, int width, int height, const ScreenRect& desktop)
{
    ScreenRect r;
    r.right = (pet.left + pet.right + width) / 2;
    r.left = r.right - width;
    // Example: a pet top of 200 and a height of 150 give bottom 290 and top 140. If that top is
    // above the desktop, the top moves to the pet's bottom minus 90.
    r.bottom = pet.top + 90;
    r.top = r.bottom - height;
    if (r.top < desktop.top)
    {
        r.top = pet.bottom - 90;
        r.bottom = r.top + height;
    }
    if (r.left < desktop.left)
    {
        r.right += desktop.left - r.left;
        r.left = desktop.left;
    }
    if (r.right > desktop.right)
    {
        r.left -= r.right - desktop.right;
        r.right = desktop.right;
    }
    return r;
}
} // namespace TipGeometry

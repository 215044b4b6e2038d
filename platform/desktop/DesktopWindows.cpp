/*
 * Finds the window a pet stands on. FindWindowBelowPet reads the pet's rectangle and the top-level
 * windows through the query in force, leaves out the pet and windows with no positive coordinate,
 * cuts their titles, and passes the list, topmost first, to SelectTopEdgeWindow, which decides.
 */
#include "platform/desktop/DesktopWindows.h"

#include "platform/TextUtil.h"

#include <climits>

namespace
{
// Right and bottom edges are exclusive, as for every window rectangle.
bool CoversPoint(const RECT& r, long x, long y)
{
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

bool TopEdgeCovered(const std::vector<DesktopWindowInfo>& windows, std::size_t index, const RECT& pet)
{
    const long top = windows[index].rect.top;
    for (std::size_t above = 0; above < index; ++above)
    {
        const RECT& r = windows[above].rect;
        // Only windows earlier in the list, that is above in z-order, can hide the edge. Right
        // edges are exclusive, so a window ending exactly at the pet's right x does not cover that
        // point.
        if (CoversPoint(r, pet.left, top) || CoversPoint(r, pet.right, top))
            return true;
    }
    return false;
}

// Titles are kept to 255 bytes, cut at a UTF-8 character boundary.
void CutTitle(std::string& title)
{
    constexpr std::size_t kLimit = 255;
    title = CutUtf8(title, kLimit);
}

DesktopWindowInfo NoWindow()
{
    DesktopWindowInfo none;
    // The inverted rectangle covers no point, so it marks that no window was found.
    none.rect.left = INT_MAX;
    none.rect.top = INT_MAX;
    none.rect.right = INT_MIN;
    none.rect.bottom = INT_MIN;
    return none;
}
} // namespace

DesktopWindowInfo SelectTopEdgeWindow(const std::vector<DesktopWindowInfo>& windows, const RECT& pet)
{
    const DesktopWindowInfo* best = nullptr;
    for (std::size_t i = 0; i < windows.size(); ++i)
    {
        const RECT& r = windows[i].rect;
        const bool below = r.top >= pet.bottom;
        // Both ends are inclusive, so touching counts: a pet spanning x 100..200 overlaps a window
        // spanning 200..300.
        const bool overlaps = r.left <= pet.right && r.right >= pet.left;
        if (!below || !overlaps || TopEdgeCovered(windows, i, pet))
            continue;
        // '<=' lets the later window in z-order win a tie.
        if (!best || r.top <= best->rect.top)
            best = &windows[i];
    }
    return best ? *best : NoWindow();
}

DesktopWindowInfo FindWindowBelowPet(HWND pet)
{
    IDesktopQuery& desktop = IDesktopQuery::Current();
    RECT petRect;
    if (!desktop.WindowRect(pet, petRect))
        return NoWindow();
    std::vector<DesktopWindowInfo> windows;
    for (DesktopWindowInfo& info : desktop.TopLevelWindows())
    {
        const RECT& r = info.rect;
        // Leaves out windows lying wholly at zero or negative coordinates, such as (-500, -500,
        // -100, -100) or the all-zero rectangle.
        const bool anyPositive = r.left > 0 || r.top > 0 || r.right > 0 || r.bottom > 0;
        if (info.handle == pet || !anyPositive)
            continue;
        CutTitle(info.title);
        windows.push_back(std::move(info));
    }
    return SelectTopEdgeWindow(windows, petRect);
}

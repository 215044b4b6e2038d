/*
 * Picks a rectangle for a window so the pet stays visible. Place keeps the given rectangle when
 * the pet is empty or uncovered; otherwise it tries eight candidates (beside each pet side, then
 * the screen's corners), each pulled wholly onto the screen, keeping the one that covers least of
 * the pet, ties going to the least city-block distance from the start. Only if every candidate
 * still covers the pet does a second pass let the window overflow right or bottom, taking the
 * nearest uncovering place.
 */
#include "ui/browser/BesidePetPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

// Intersection area of two rectangles with exclusive right and bottom; rectangles that only touch
// or are apart give 0.
int BesidePetPlacement::Overlap(const ScreenRect& a, const ScreenRect& b)
{
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

ScreenRect BesidePetPlacement::OnScreen(ScreenRect window, const ScreenRect& screen, bool overflow)
{
    const int w = window.Width();
    const int h = window.Height();
    // A third rounded up: a 1000-wide window keeps at least 334 pixels on the screen.
    const int shownW = overflow ? std::min(w, (w + 2) / 3) : w;
    const int shownH = overflow ? std::min(h, (h + 2) / 3) : h;
    // Right and bottom first: a window larger than the screen keeps its top-left corner on it.
    window.left = std::max(screen.left, std::min(window.left, screen.right - shownW));
    window.top = std::max(screen.top, std::min(window.top, screen.bottom - shownH));
    window.right = window.left + w;
    window.bottom = window.top + h;
    return window;
}

ScreenRect BesidePetPlacement::Place(const ScreenRect& pet, const ScreenRect& place, const ScreenRect& screen)
{
    // An empty pet or a place that misses it is returned untouched, even if it lies off the
    // screen.
    if (pet.Width() <= 0 || pet.Height() <= 0 || Overlap(place, pet) == 0)
        return place;
    const ScreenRect start = OnScreen(place, screen, false);
    const int w = place.Width();
    const int h = place.Height();
    auto at = [&](int left, int top) { return ScreenRect{left, top, left + w, top + h}; };
    // Beside each side of the pet, keeping the other coordinate; then the screen's corners.
    const ScreenRect candidates[] = {
        at(pet.left - w, start.top),        at(pet.right, start.top),
        at(start.left, pet.top - h),        at(start.left, pet.bottom),
        at(screen.left, screen.top),        at(screen.right - w, screen.top),
        at(screen.left, screen.bottom - h), at(screen.right - w, screen.bottom - h),
    };
    // Distance from the on-screen start in long, so large coordinates do not overflow.
    auto moved = [&](const ScreenRect& r)
    { return std::labs(long(r.left) - start.left) + std::labs(long(r.top) - start.top); };
    ScreenRect best = start;
    for (const ScreenRect& candidate : candidates)
    {
        const ScreenRect window = OnScreen(candidate, screen, false);
        const int covered = Overlap(window, pet);
        const int bestCovered = Overlap(best, pet);
        // Strictly less coverage wins; on equal coverage only a shorter move replaces, so the
        // start stays unless something beats it.
        if (covered < bestCovered || (covered == bestCovered && moved(window) < moved(best)))
            best = window;
    }
    // Past the screen's right or bottom edge only when that is the one way to uncover the pet.
    if (Overlap(best, pet) != 0)
    {
        std::optional<ScreenRect> past;
        for (const ScreenRect& candidate : candidates)
        {
            // Only rectangles leaving the pet wholly uncovered count here, the nearest to the
            // start winning.
            const ScreenRect window = OnScreen(candidate, screen, true);
            if (Overlap(window, pet) == 0 && (!past || moved(window) < moved(*past)))
                past = window;
        }
        if (past)
            best = *past;
    }
    return best;
}

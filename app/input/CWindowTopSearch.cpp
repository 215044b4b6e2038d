/*
 * Finds the window a released pet can land on by walking the window list from the top. It skips
 * the pet itself, hidden windows and narrow windows, and gives up at a null handle or a maximised
 * window. SetDownPosition then gives the pet window's new corner for the chosen window's top edge.
 */
#include "app/input/CWindowTopSearch.h"

std::optional<DesktopWindowInfo> CWindowTopSearch::Find(const std::vector<DesktopWindowInfo>& windows, HWND pet,
                                                        const RECT& petRect, const PetFootPositions& feet,
                                                        IWindowStateQuery& states)
{
    // Foot offsets become desktop coordinates: petRect.top 100 with footY 126 puts the foot line
    // at 226.
    const long footLine = petRect.top + feet.footY;
    const long leftFoot = petRect.left + feet.leftFootX;
    const long rightFoot = petRect.left + feet.rightFootX;
    for (const DesktopWindowInfo& window : windows)
    {
        // A null handle ends the list, as the enumeration itself would.
        if (window.handle == 0)
            return std::nullopt;
        if (window.handle == pet || states.IsHidden(window.handle))
            continue;
        // A maximised window hides everything behind it: nothing below it can be reached.
        if (states.IsMaximised(window.handle))
            return std::nullopt;
        const RECT& r = window.rect;
        if (r.right - r.left < kMinWidth)
            continue;
        // Only tops from the foot line down to kReach below it qualify: with a foot line of 226,
        // tops 226 to 246 pass.
        if (r.top < footLine || r.top > footLine + kReach)
            continue;
        if (r.right < leftFoot || r.left > rightFoot)
            continue;
        return window;
    }
    return std::nullopt;
}

POINT CWindowTopSearch::SetDownPosition(const RECT& petRect, const RECT& candidate, const PetFootPositions& feet)
{
    POINT p;
    p.x = petRect.left;
    // The ground line goes onto the candidate's top: a top of 300 with height 130 gives y 170,
    // while x stays put so the pet drops straight down.
    p.y = candidate.top - feet.height;
    return p;
}

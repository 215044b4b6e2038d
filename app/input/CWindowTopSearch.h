#pragma once
#include "app/input/IWindowStateQuery.h"
#include "app/input/PetFootPositions.h"
#include "platform/desktop/IDesktopQuery.h"

#include <optional>
#include <vector>

/// After a caught pet is let go: the top-level window, in z-order from the top, whose top edge lies just
/// under the pet's feet, so that the pet can be set down on it.
class CWindowTopSearch
{
public:
    /// Windows narrower than this are no place to stand on.
    static constexpr long kMinWidth = 500;
    /// How far below the feet a window's top edge may lie and still be reached.
    static constexpr long kReach = 20;

    /// The first suitable window of `windows` (topmost first) for the pet window `pet` with rectangle
    /// `petRect`; none when the list ends or a maximised window comes first.
    static std::optional<DesktopWindowInfo> Find(const std::vector<DesktopWindowInfo>& windows, HWND pet,
                                                 const RECT& petRect, const PetFootPositions& feet,
                                                 IWindowStateQuery& states);

    /// The window's new top-left corner that puts the feet on the candidate's top edge.
    static POINT SetDownPosition(const RECT& petRect, const RECT& candidate, const PetFootPositions& feet);
};

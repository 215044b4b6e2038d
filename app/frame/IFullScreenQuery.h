#pragma once
#include <optional>

/// Asks the window system whether the active window covers the screen.
class IFullScreenQuery
{
public:
    virtual ~IFullScreenQuery() = default;
    /// True when the active window is full-screen; empty when the window system cannot say.
    virtual std::optional<bool> IsActiveWindowFullScreen() = 0;
};

#pragma once
#include "platform/WinTypes.h"

/// The pet window on the desktop as the frame listener moves, sizes and raises it.
class IPetWindowHost
{
public:
    virtual ~IPetWindowHost() = default;
    /// The window's rectangle in screen coordinates.
    virtual RECT WindowRect() = 0;
    /// The rectangle of the desktop the window is on.
    virtual RECT DesktopRect() = 0;
    /// Moves the window's top-left corner, size unchanged.
    virtual void Move(int left, int top) = 0;
    /// Resizes the window and the picture the engine renders for it, position unchanged.
    virtual void Resize(int width, int height) = 0;
    /// Keeps the window above all others (or not), without moving, sizing or activating it.
    virtual void SetTopmost(bool topmost) = 0;
    /// Maps the window again or takes it off the desktop (do-not-disturb), without moving or sizing it.
    virtual void SetShown(bool) {}
};

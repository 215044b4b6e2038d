#pragma once
#include "platform/WinTypes.h"

/// The application's frame listener as the physics frame listener calls it back.
class IPhysicsOwner
{
public:
    virtual ~IPhysicsOwner() = default;
    /// A held toy keeps the pet window from being dragged.
    virtual void ClearWindowDrag() = 0;
    /// When true, left-button moves are not passed on.
    virtual bool IsMouseForwardBlocked() const = 0;
    virtual bool OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

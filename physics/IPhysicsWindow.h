#pragma once
#include "platform/WinTypes.h"

/// The pet window as the physics world's mouse handling sees it.
class IPhysicsWindow
{
public:
    virtual ~IPhysicsWindow() = default;
    virtual HWND Handle() const = 0;
    /// The client area (left and top 0); false when unknown.
    virtual bool ClientRect(RECT& rect) const = 0;
    /// The cursor in client coordinates; false when it cannot be read.
    virtual bool CursorInClient(POINT& point) const = 0;
};

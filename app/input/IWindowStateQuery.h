#pragma once
#include "platform/WinTypes.h"

/// The states of another program's top-level window that decide whether the pet may stand on it.
class IWindowStateQuery
{
public:
    virtual ~IWindowStateQuery() = default;
    /// Maximised both ways: it covers the work area, so nothing behind it is reachable.
    virtual bool IsMaximised(HWND window) = 0;
    /// Minimised or otherwise hidden by the window manager while still listed.
    virtual bool IsHidden(HWND window) = 0;
};

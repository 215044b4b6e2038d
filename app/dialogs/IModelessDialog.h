#pragma once
#include "platform/WinTypes.h"

/// A modeless dialog singleton as the application sees it: created hidden after start-up, destroyed at exit.
class IModelessDialog
{
public:
    virtual ~IModelessDialog() = default;
    /// Creates the dialog's window, hidden, without parent.
    virtual void Create() = 0;
    /// Destroys the dialog's window.
    virtual void Destroy() = 0;
    /// Remembers the pet window (only the dialogs that place themselves above the pet use it).
    virtual void SetPetWindow(HWND) {}
};

#pragma once
#include "platform/WinTypes.h"

/// What the pet window's input handling asks of the toolkit and the dialogs.
class IPetInputUi
{
public:
    enum Cursor
    {
        NormalCursor,
        DragCursor,
        TouchCursor
    };

    virtual ~IPetInputUi() = default;
    virtual void SetCursor(Cursor cursor) = 0;
    /// Keeps the mouse on the pet window while the left button drags it (or gives it back).
    virtual void SetCapture(bool capture) = 0;
    /// Asks the window manager for the keyboard focus on the pet window, as a click activates a window.
    virtual void Activate() = 0;
    /// The right-click menu (resource id) at a point of the pet window's client area.
    virtual void ShowPopupMenu(int x, int y, int menuId) = 0;
    /// After the window moved under the cursor: the HTML message window and the ask bubble follow it and the
    /// shortcut bar goes away.
    virtual void FollowDraggedPet() = 0;
    /// Esc or Q while a guide task runs for a logged-in user: asks whether to give the task up and does so
    /// when the user agrees.
    virtual void AskAbortGuide() = 0;
};

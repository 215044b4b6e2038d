#include "app/input/CQtPetInputUi.h"

#include <QWidget>

void CQtPetInputUi::SetCursor(Cursor cursor)
{
    static constexpr Qt::CursorShape kShapes[] = {Qt::ArrowCursor, Qt::ClosedHandCursor, Qt::PointingHandCursor};
    window_.setCursor(kShapes[cursor]);
}

void CQtPetInputUi::Activate()
{
    // The toolkit sends the window manager's activation request (_NET_ACTIVE_WINDOW) with the time of the
    // press, or sets the focus itself where no window manager takes such requests.
    window_.activateWindow();
}

void CQtPetInputUi::SetCapture(bool capture)
{
    if (capture)
        window_.grabMouse();
    else
        window_.releaseMouse();
}

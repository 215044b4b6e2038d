#include "app/input/CQtPetInputUi.h"

#include <QWidget>

void CQtPetInputUi::SetCursor(Cursor cursor)
{
    static constexpr Qt::CursorShape kShapes[] = {Qt::ArrowCursor, Qt::ClosedHandCursor, Qt::PointingHandCursor};
    window_.setCursor(kShapes[cursor]);
}

void CQtPetInputUi::SetCapture(bool capture)
{
    if (capture)
        window_.grabMouse();
    else
        window_.releaseMouse();
}

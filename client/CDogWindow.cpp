/*
 * Adapts the pet window widget to the state machine's window interface: reads of the rectangle and
 * moves act on the widget itself, while the screen size and the size preset come from the global
 * system and settings.
 */
#include "client/CDogWindow.h"

#include "app/settings/CSystemSetting.h"
#include "app/system/CSystem.h"

#include <QWidget>

void CDogWindow::GetRect(int& x, int& y, int& width, int& height) const
{
    const QRect r = window_.geometry();
    x = r.x();
    y = r.y();
    width = r.width();
    height = r.height();
}

void CDogWindow::MoveTo(int x, int y)
{
    window_.move(x, y);
}

int CDogWindow::GetScreenWidth() const
{
    return CSystem::Instance().GetScreenWidth();
}

int CDogWindow::GetScreenHeight() const
{
    return CSystem::Instance().GetScreenHeight();
}

int CDogWindow::GetSizePreset() const
{
    return CSystemSetting::Instance().sizePreset;
}

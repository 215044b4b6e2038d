/*
 * Looks the native id up among this process's Qt widgets and reports its size only when both
 * dimensions are positive.
 */
#include "platform/qt/ClientArea.h"

#include <QWidget>

bool GetClientSize(HWND window, int& width, int& height)
{
    if (window == 0)
        return false;
    const QWidget* widget = QWidget::find(static_cast<WId>(window));
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return false;
    width = widget->width();
    height = widget->height();
    return true;
}

#pragma once
#include "platform/WinTypes.h"

/// The size of a window's client area: the window is the native id of one of this process's toolkit windows.
/// False, nothing written, when no such window exists or it has no area.
bool GetClientSize(HWND window, int& width, int& height);

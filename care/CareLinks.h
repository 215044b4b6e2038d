#pragma once
#include "behaviour/LuaTableReader.h"
#include "platform/WinTypes.h"

#include <functional>

class CDogActionState;
class CMessageSystem;
class CPetWidgetManager;

/// What the care-effect widget works with besides the scene. A null member means the program-wide
/// object; an unset window hook means that window does not exist.
struct CareLinks
{
    CMessageSystem* bus = nullptr;
    CDogActionState* activity = nullptr;
    CPetWidgetManager* widgets = nullptr;
    /// Reads the script table of the content files per care item; unset reads the global "paritcle".
    std::function<bool(ScriptStrings2D&)> readEffectFiles;
    std::function<bool()> isMainMenuVisible;
    std::function<void(bool show)> showMainMenu;
    std::function<void(bool show)> showBathDialog;
    /// The cursor's position as fractions of the window's rectangle; false when it cannot be read.
    std::function<bool(HWND window, float& x, float& y)> cursorFraction;
};

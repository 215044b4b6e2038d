#pragma once
#include "platform/WinTypes.h"

#include <OGRE/OgreVector.h>

#include <functional>
#include <string>

class CMessageSystem;
class CPetWidgetManager;

/// What the bath widget works with besides the scene. A null member means the program-wide object; an
/// unset hook means the program-wide service (the body-part picker, the pet's scripts, the care widget).
struct BathLinks
{
    CMessageSystem* bus = nullptr;
    CPetWidgetManager* widgets = nullptr;
    /// The body part under a client point of the pet window, or empty.
    std::function<std::string(int x, int y)> pickPart;
    /// Calls a script function of the pet.
    std::function<void(const std::string& function)> callScript;
    /// The point on the pet under the cursor's current position; false when the ray misses it.
    std::function<bool(HWND window, Ogre::Vector3& point)> hitDog;
    /// The cursor's position as fractions of the window's rectangle; false when it cannot be read.
    std::function<bool(HWND window, float& x, float& y)> cursorFraction;
    /// The pet's right-click menu does not open during a bath: tells the user why, as the menus do for a
    /// command chosen during a bath. Unset: nothing is said.
    std::function<void()> refusePetMenu;
};

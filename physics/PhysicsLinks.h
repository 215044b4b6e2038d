#pragma once
#include "platform/WinTypes.h"

#include <functional>
#include <memory>
#include <string>

class CMessageSystem;
class CMouseCommand;
class NxBody;
class NxLuaData;
class OGRE3DRenderSystem;
class PxScene;
class PxWorld;

namespace Ogre
{
class SceneManager;
} // namespace Ogre

/// What the physics world reaches of the rest of the client. Empty functions are skipped; null pointers
/// mean the program-wide objects.
struct PhysicsLinks
{
    CMessageSystem* bus = nullptr;
    NxLuaData* parameters = nullptr;
    CMouseCommand* mouse = nullptr;
    /// Posts a window message to the pet window (the world cannot be built: 3024).
    std::function<bool(UINT, WPARAM, LPARAM)> postToMainWindow;
    /// Makes the physics engine; null when it cannot run here. Empty: the Bullet engine.
    std::function<std::unique_ptr<PxWorld>(std::string* error)> makeWorld;
    /// Refreshes the notification-area icon after a toy body was made.
    std::function<void()> selectTrayIcon;
    /// Shows (true) or hides the toy console.
    std::function<void(bool)> showToyConsole;
    /// The soap bubbles: how many exist, their per-frame update, and growing the newest one.
    std::function<int()> bubbleCount;
    std::function<void()> updateBubbles;
    std::function<void(bool doubling)> growBubble;
    /// Forgets every bubble with its soft body before the world goes.
    std::function<void()> clearBubbles;
    /// Makes the rope body (kind 4) of the factory; empty: no rope.
    std::function<std::unique_ptr<NxBody>(PxScene*, OGRE3DRenderSystem*, Ogre::SceneManager*)> makeRope;
};

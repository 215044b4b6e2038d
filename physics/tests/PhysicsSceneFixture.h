#pragma once
#include "behaviour/CToy.h"
#include "bus/CMessageSystem.h"
#include "physics/IPhysicsOwner.h"
#include "physics/IPhysicsWindow.h"
#include "physics/NxLuaData.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/PhysicsScene.h"
#include "platform/desktop/CMouseCommand.h"
#include "platform/desktop/tests/FakeDesktopQuery.h"
#include "testsupport/OgreTestRoot.h"

#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace physicstest
{
/// The pet window of the tests: 650 x 350 at the screen's origin, the cursor where the test puts it.
class FakePetWindow : public IPhysicsWindow
{
public:
    HWND Handle() const override { return 1; }
    bool ClientRect(RECT& rect) const override
    {
        rect = RECT{0, 0, width, height};
        return true;
    }
    bool CursorInClient(POINT& point) const override
    {
        point = cursor;
        return true;
    }
    long width = 650;
    long height = 350;
    POINT cursor;
};

/// Records what the physics listener asks of the application's frame listener.
class FakeOwner : public IPhysicsOwner
{
public:
    void ClearWindowDrag() override { ++dragClears; }
    bool IsMouseForwardBlocked() const override { return blocked; }
    bool OnMouseMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        forwarded.push_back(message);
        return true;
    }
    int dragClears = 0;
    bool blocked = false;
    std::vector<UINT> forwarded;
};

/// The toy parameter tables of the content, read from their Lua file.
NxLuaData::TableReader ContentTables();

/// A physics world on an engine root without render system: the scene manager, "PlayerCam" where the client
/// puts it (x = 5, looking at the pet), the pet node "DogNode" (with the sample husky when the content is
/// built), a bus of its own, a fake pet window and desktop, the toy tables of the content, and the world
/// built with its frame listener.
class PhysicsSceneFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Whether the sample meshes (husky and toys) are built.
    bool HasContent() const { return hasContent; }
    /// One frame of dt seconds: the scene graph is updated, then the physics listener runs.
    void Frame(float dt = 1.0f / 60.0f);
    /// The toy's table, then its body by the table's "Type", reset as a toy does it.
    NxBody* MakeToy(const std::string& toy);
    /// The pixel at which a world point shows.
    POINT PixelOf(const Ogre::Vector3& point) const;
    /// The cursor of both the desktop and the pet window.
    void MoveCursor(long x, long y);
    /// A message through the listener's entry point.
    void Send(UINT message, WPARAM wParam, long x, long y);
    Real3 BodyPosition() const;
    /// The window messages posted to the pet window.
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> posted;

    std::unique_ptr<hltest::OgreTestRoot> engine;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* petNode = nullptr;
    Ogre::Entity* pet = nullptr;
    CMessageSystem bus;
    CMouseCommand mouse;
    FakeDesktopQuery desktop;
    NxLuaData parameters{ContentTables()};
    FakePetWindow* window = nullptr;
    FakeOwner owner;
    CToy toy;
    std::unique_ptr<PhysicsScene> physics;
    bool hasContent = false;
};
} // namespace physicstest

/*
 * Builds the physics world each test runs against. SetUp starts an engine root and adds the
 * content's model folder when both sample meshes are there. It then places the camera and the pet
 * node and wires a PhysicsScene to the fixture's bus, parameters, mouse and fakes before calling
 * Initialize and CreateFrameListener. ContentTables reads the toy tables from the content's Lua
 * file, with a fresh interpreter for each load. Frame, Send and MoveCursor drive the world by
 * hand, and PixelOf maps world points to pixels of the fake window. TearDown drops the physics
 * scene before the engine it was built on.
 */
#include "physics/tests/PhysicsSceneFixture.h"

#include "physics/layer/PxActor.h"
#include "physics/layer/PxScene.h"

#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <lua.hpp>

#include <cstdlib>
#include <filesystem>

namespace physicstest
{
namespace
{
// The content's model folder under HL_DIST_DIR. The result is an empty path when the variable is
// unset or when either ball.mesh or dog_hsq.mesh is missing, and SetUp reads an empty path as "no
// content".
std::filesystem::path ModelFolder()
{
    const char* dist = std::getenv("HL_DIST_DIR");
    if (!dist)
        return {};
    const std::filesystem::path folder = std::filesystem::path(dist) / "Content" / "model";
    return std::filesystem::exists(folder / "ball.mesh") && std::filesystem::exists(folder / "dog_hsq.mesh")
               ? folder
               : std::filesystem::path();
}

// Appends the string form of the value at index. For a sequence table, each element 1..n is taken
// in order and non-string elements are skipped; a lone string is taken as it is; any other type
// adds nothing. lua_isstring also accepts numbers, which lua_tostring converts. The stack is left
// as it was found.
void PushStrings(lua_State* L, int index, std::vector<std::string>& out)
{
    if (lua_istable(L, index))
    {
        const int n = static_cast<int>(lua_rawlen(L, index));
        for (int i = 1; i <= n; ++i)
        {
            lua_rawgeti(L, index, i);
            if (lua_isstring(L, -1))
                out.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }
    else if (lua_isstring(L, index))
        out.push_back(lua_tostring(L, index));
}
} // namespace

// Each call of the reader opens its own Lua state, runs ToyParameters.lua from HL_SOURCE_DIR and
// appends every key of the global table called name to out. Each key becomes a one-element vector
// paired with its string values. The reader returns false when the file fails or the global is not
// a table; out is only appended to, never cleared.
NxLuaData::TableReader ContentTables()
{
    return [](const std::string& name, NxLuaData::Entries& out)
    {
        lua_State* L = luaL_newstate();
        const std::string file = std::string(std::getenv("HL_SOURCE_DIR")) + "/content/luascripts/ToyParameters.lua";
        bool ok = luaL_dofile(L, file.c_str()) == 0;
        lua_getglobal(L, name.c_str());
        ok = ok && lua_istable(L, -1);
        if (ok)
        {
            lua_pushnil(L);
            // lua_next leaves the key at -2 and the value at -1.
            while (lua_next(L, -2))
            {
                // The key is converted on a copy, because converting a number key in place with
                // lua_tostring would break the next lua_next call.
                lua_pushvalue(L, -2);
                std::vector<std::string> key{lua_tostring(L, -1)};
                lua_pop(L, 1);
                std::vector<std::string> values;
                // With the copy popped, the value is back on top.
                PushStrings(L, lua_gettop(L), values);
                out.push_back({key, values});
                // Pops only the value and keeps the key for the next lua_next.
                lua_pop(L, 1);
            }
        }
        lua_close(L);
        return ok;
    };
}

// The resource location must be added before initialiseAllResourceGroups, or dog_hsq.mesh cannot
// be found when the entity is created.
void PhysicsSceneFixture::SetUp()
{
    engine = std::make_unique<hltest::OgreTestRoot>("physics-tests.log");
    root = &engine->Root();
    const std::filesystem::path models = ModelFolder();
    hasContent = !models.empty();
    if (hasContent)
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(models.string(), "FileSystem");
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

    sceneManager = root->createSceneManager();
    camera = sceneManager->createCamera("PlayerCam");
    camera->setNearClipDistance(0.1f);
    // Matches the fake window's 650 x 350, so that PixelOf's pixels line up with what
    // ScreenToPlane casts through.
    camera->setAspectRatio(650.0f / 350.0f);
    Ogre::SceneNode* cameraNode = sceneManager->getRootSceneNode()->createChildSceneNode("PlayerCamNode");
    cameraNode->attachObject(camera);
    cameraNode->setPosition(5.0f, 0.5f, 0.0f);
    cameraNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    petNode = sceneManager->getRootSceneNode()->createChildSceneNode("DogNode", Ogre::Vector3(0.f, -0.9f, 0.6f));
    if (hasContent)
    {
        pet = sceneManager->createEntity("DogMesh", "dog_hsq.mesh");
        petNode->attachObject(pet);
    }

    PhysicsLinks links;
    links.bus = &bus;
    links.parameters = &parameters;
    links.mouse = &mouse;
    // Every post is recorded and reported as delivered.
    links.postToMainWindow = [this](UINT m, WPARAM w, LPARAM l)
    {
        posted.emplace_back(m, w, l);
        return true;
    };
    physics = std::make_unique<PhysicsScene>(std::move(links));
    // The physics scene takes ownership of the window. The raw pointer kept here stays valid only
    // while physics is alive.
    auto fakeWindow = std::make_unique<FakePetWindow>();
    window = fakeWindow.get();
    physics->SetPetWindow(std::move(fakeWindow));
    physics->SetRoot(root);
    physics->SetSceneManager(sceneManager);
    physics->SetCamera(camera);
    physics->SetPetNode(petNode);
    // Every Set call above comes before Initialize, which builds the world from them.
    physics->Initialize();
    physics->CreateFrameListener(&owner);
}

// Physics holds pointers into the root's scene manager, so it is destroyed first.
void PhysicsSceneFixture::TearDown()
{
    physics.reset();
    root = nullptr;
    engine.reset();
}

void PhysicsSceneFixture::Frame(float dt)
{
    // Brings the derived transforms of the pet node and its bones up to date before the listener
    // reads them.
    sceneManager->getRootSceneNode()->_update(true, false);
    Ogre::FrameEvent event;
    event.timeSinceLastFrame = dt;
    event.timeSinceLastEvent = dt;
    physics->GetFrameListener()->frameStarted(event);
}

// Loads the toy's table and uses its "Type" number, truncated to int, as the body kind. It then
// registers the fixture's toy under the class name "CToy" and resets the body, as a toy does.
NxBody* PhysicsSceneFixture::MakeToy(const std::string& name)
{
    parameters.Load(name);
    NxBody* body = physics->CreateBody(static_cast<int>(parameters.GetReal("Type")), "toy", name);
    physics->SetCurrentToy(&toy, "CToy");
    physics->ResetCurrentBody();
    return body;
}

POINT PhysicsSceneFixture::PixelOf(const Ogre::Vector3& point) const
{
    // The view and then the projection give device coordinates in -1..1. x maps -1 to 0 and 1 to
    // width; y is flipped because screen y grows downward. For example, the point at the screen
    // centre, ndc (0, 0), gives pixel (325, 175).
    const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * point);
    POINT p;
    p.x = static_cast<long>((ndc.x + 1) / 2 * window->width);
    p.y = static_cast<long>((1 - ndc.y) / 2 * window->height);
    return p;
}

// Keeps both cursors equal, so the physics code sees the same point whichever one it asks.
void PhysicsSceneFixture::MoveCursor(long x, long y)
{
    desktop.cursor.x = x;
    desktop.cursor.y = y;
    window->cursor = desktop.cursor;
}

void PhysicsSceneFixture::Send(UINT message, WPARAM wParam, long x, long y)
{
    // MAKELPARAM packs x into the low word and y into the high word, so only 16 bits of each
    // survive.
    NxOgreFrameListener::ProcessMessage(physics->GetFrameListener(), window->Handle(), message, wParam,
                                        MAKELPARAM(static_cast<int>(x), static_cast<int>(y)));
}

// Needs a current body; with none, the call dereferences null.
Real3 PhysicsSceneFixture::BodyPosition() const
{
    return physics->GetCurrentBody()->GetBody()->getGlobalPosition();
}
} // namespace physicstest

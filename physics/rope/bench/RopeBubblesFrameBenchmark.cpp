// The cost of one physics frame (1/30 s) with the rope in play (held by one node that the user drags to
// and fro, the other nodes hanging from it), and with three soap bubbles (their soft bodies stepped and
// drawn into their manual objects): the physics frame listener's own frame, walls and floor included.
#include "bus/CMessageSystem.h"
#include "physics/NxLuaData.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/PhysicsScene.h"
#include "physics/cloth/MyCloth.h"
#include "physics/cloth/SoapBubbleManager.h"
#include "physics/rope/NxRope.h"
#include "platform/desktop/CMouseCommand.h"

#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
constexpr float kFrame = 1.0f / 30.0f;

/// An engine root without render system with the physics world built in its scene.
struct World
{
    World()
    {
        logs.createLog("rope-bubbles-bench.log", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        Ogre::MaterialManager::getSingleton().initialise();
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        scene = root->createSceneManager();
        Ogre::Camera* camera = scene->createCamera("PlayerCam");
        Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode();
        cameraNode->attachObject(camera);
        cameraNode->setPosition(5, 0.5f, 0);
        cameraNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
        Ogre::SceneNode* petNode = scene->getRootSceneNode()->createChildSceneNode("DogNode");
        PhysicsLinks links;
        links.bus = &bus;
        links.parameters = &table;
        links.mouse = &mouse;
        links.postToMainWindow = [](UINT, WPARAM, LPARAM) { return true; };
        links.makeRope = [](PxScene* s, OGRE3DRenderSystem* r, Ogre::SceneManager* m)
        {
            auto rope = std::make_unique<NxRope>(s, r);
            rope->SetSceneManager(m);
            return std::unique_ptr<NxBody>(std::move(rope));
        };
        physics = std::make_unique<PhysicsScene>(links);
        physics->SetRoot(root.get());
        physics->SetSceneManager(scene);
        physics->SetCamera(camera);
        physics->SetPetNode(petNode);
        physics->Initialize();
        physics->CreateFrameListener(nullptr);
    }
    ~World()
    {
        physics->Shutdown();
        physics.reset();
        root.reset();
    }
    void Frame()
    {
        Ogre::FrameEvent event;
        event.timeSinceLastFrame = kFrame;
        physics->GetFrameListener()->frameStarted(event);
    }

    Ogre::LogManager logs;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    Ogre::SceneManager* scene = nullptr;
    CMessageSystem bus;
    CMouseCommand mouse;
    NxLuaData table{[](const std::string&, NxLuaData::Entries&) { return false; }};
    std::unique_ptr<PhysicsScene> physics;
};

void RopeFrame(benchmark::State& state)
{
    World world;
    auto* rope = dynamic_cast<NxRope*>(world.physics->CreateBody(kBodyRope, "toy", "rope"));
    world.physics->ResetCurrentBody();
    rope->SelectNode(0);
    int frame = 0;
    for (auto _ : state)
    {
        // The held end swings to and fro as under a dragging cursor.
        const float t = static_cast<float>(frame++) * kFrame;
        rope->SetGlobalPosition(1.5f, 0.6f + 0.3f * std::sin(t), 0.8f * std::cos(t));
        world.Frame();
    }
}
BENCHMARK(RopeFrame)->Unit(benchmark::kMicrosecond);

void ThreeBubblesFrame(benchmark::State& state)
{
    const char* dist = std::getenv("HL_DIST_DIR");
    const std::filesystem::path obj = std::filesystem::path(dist ? dist : "dist") / "Content/pupfold/bubble.obj";
    if (!std::filesystem::exists(obj))
    {
        state.SkipWithError("the sample content is not built (set HL_DIST_DIR)");
        return;
    }
    World world;
    SoapBubbleManager bubbles([&world] { return world.physics->GetNxOgreScene(); }, obj.string());
    bubbles.LinkTo(world.physics->Links());
    bubbles.SetFloor(-0.9f);
    for (int i = 0; i < 3; ++i)
        bubbles.CreateBubble(world.scene);
    int frame = 0;
    for (auto _ : state)
    {
        if (++frame % 60 == 0)
            for (int i = 0; i < 10; ++i)
                bubbles.Blow(); // a push now and then keeps them moving
        world.Frame();
    }
    state.counters["points"] = bubbles.GetNewest()->GetSoftBody()->GetVertexCount() * 3;
    bubbles.Clear();
    SoapBubbleManager::Unlink(world.physics->Links());
}
BENCHMARK(ThreeBubblesFrame)->Unit(benchmark::kMicrosecond);
} // namespace

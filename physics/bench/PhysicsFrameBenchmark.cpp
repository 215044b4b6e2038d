// The cost of one physics frame: a ball in play (thrown again every few seconds), the pet's proxy following
// the animated husky, the walls and floor, the node sync.
#include "behaviour/CToy.h"
#include "bus/CMessageSystem.h"
#include "physics/NxLuaData.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/PhysicsScene.h"
#include "platform/desktop/CMouseCommand.h"

#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Builds a parameter table whose loader ignores the requested name and fills the same entries on
// every load, so the benchmark needs no Lua file; returning true reports the load as done.
NxLuaData BallTable()
{
    return NxLuaData(
        [](const std::string&, NxLuaData::Entries& out)
        {
            out = {{{"Gravity"}, {"0", "-9.8", "0"}},
                   {{"StaticFriction"}, {"0.6"}},
                   {{"DynamicFriction"}, {"0.4"}},
                   {{"Restitution"}, {"0.6"}},
                   {{"BallMass"}, {"5"}},
                   {{"BallScale"}, {"0.15"}},
                   {{"BallResetPos"}, {"0.6", "-0.4", "-0.9"}},
                   {{"maxLinearVelocity"}, {"-30", "12", "12"}},
                   {{"maxAngularVelocity"}, {"2", "2", "2"}},
                   {{"FloorPos"}, {"-0.9"}},
                   {{"ShapeSize"}, {"0.15", "0.15", "0.15"}},
                   {{"TimeScale"}, {"1.1"}}};
            return true;
        });
}

void PhysicsFrame(benchmark::State& state)
{
    // The husky mesh under the distribution directory decides whether the run can go ahead;
    // without it the benchmark is skipped with an error instead of failing.
    const std::filesystem::path models = std::filesystem::path(std::getenv("HL_DIST_DIR")) / "Content" / "model";
    if (!std::filesystem::exists(models / "dog_hsq.mesh"))
    {
        state.SkipWithError("the sample content is not built");
        return;
    }
    // The log manager must exist before Root so Root takes this log; the flags make it the default
    // log, with no debugger output and no log file.
    Ogre::LogManager logs;
    logs.createLog("physics-bench.log", true, false, true);
    // Root gets empty plugin, config and log file names, and the default hardware buffer manager
    // lets meshes load with no render system.
    auto root = std::make_unique<Ogre::Root>("", "", "");
    Ogre::DefaultHardwareBufferManager buffers;
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(models.string(), "FileSystem");
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    Ogre::SceneManager* scene = root->createSceneManager();
    Ogre::Camera* camera = scene->createCamera("PlayerCam");
    Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode();
    cameraNode->attachObject(camera);
    cameraNode->setPosition(5, 0.5f, 0);
    cameraNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    Ogre::Entity* pet = scene->createEntity("DogMesh", "dog_hsq.mesh");
    Ogre::SceneNode* petNode =
        scene->getRootSceneNode()->createChildSceneNode("DogNode", Ogre::Vector3(-5, -0.9f, 0.6f));
    petNode->attachObject(pet);
    // The walk animation moves the pet each iteration, so the proxy has a moving target to follow.
    Ogre::AnimationState* walk = pet->getAnimationState("c_Stand_Walk");
    walk->setEnabled(true);

    CMessageSystem bus;
    CMouseCommand mouse;
    NxLuaData table = BallTable();
    table.Load("ball");
    PhysicsLinks links;
    links.bus = &bus;
    links.parameters = &table;
    links.mouse = &mouse;
    // With no window, posting to the main window becomes a call that only reports success.
    links.postToMainWindow = [](UINT, WPARAM, LPARAM) { return true; };
    {
        // The physics scene sits in its own block so it is destroyed, after Shutdown, before root
        // is reset.
        PhysicsScene physics(links);
        physics.SetRoot(root.get());
        physics.SetSceneManager(scene);
        physics.SetCamera(camera);
        physics.SetPetNode(petNode);
        physics.Initialize();
        physics.CreateFrameListener(nullptr);
        CToy toy;
        // A ball the proxy stops: the proxy follows the pet every frame.
        physics.CreateBody(kBodyBallKind1, "toy", "ball");
        physics.SetCurrentToy(&toy);
        physics.ResetCurrentBody();
        Ogre::FrameEvent event;
        // A fixed step: every iteration advances the animation and the physics by the same 1/30 s.
        event.timeSinceLastFrame = 1.0f / 30;
        long frame = 0;
        for (auto _ : state)
        {
            // The first frame and every 150th after it put the ball back and throw it again; at
            // 1/30 s a frame that is every five seconds.
            if (frame++ % 150 == 0)
            {
                physics.ResetCurrentBody();
                physics.Throw(Real3(0, 3, 0), Real3(-6, 4, 1));
            }
            walk->addTime(event.timeSinceLastFrame);
            // No render loop updates the scene nodes, so they are updated by hand and world
            // transforms are current when the frame listener runs.
            scene->getRootSceneNode()->_update(true, false);
            physics.GetFrameListener()->frameStarted(event);
            // Passing the ball's position to DoNotOptimize keeps the frame's result live.
            benchmark::DoNotOptimize(physics.GetCurrentBody()->GetBody()->getGlobalPosition());
        }
        physics.Shutdown();
    }
    // Resetting root here destroys it before the buffer manager declared after it; at scope end
    // alone the buffer manager would go first.
    root.reset();
}
// Times are reported in microseconds per frame.
BENCHMARK(PhysicsFrame)->Unit(benchmark::kMicrosecond);
} // namespace

// The cost of one frame of a fetch game: the toy's stage step with its Lua hooks and the pet's blends, then
// the physics frame (world step, the proxy following the animated husky, node sync). The ball is thrown
// again whenever the pet waits for it, and a game that ended starts again.
#include "behaviour/CDogActionState.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "physics/NxLuaData.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/PhysicsScene.h"
#include "physics/toys/CPhysicsToyWorld.h"
#include "physics/toys/CToySystem.h"
#include "platform/desktop/CMouseCommand.h"
#include "presentation/CAnimationBlenderWithEffects.h"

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
#include <fstream>
#include <sstream>

namespace
{
NxLuaData BallTable()
{
    // The ball's parameters are given inline: the callback fills the same entries for any name and
    // reports success.
    return NxLuaData(
        [](const std::string&, NxLuaData::Entries& out)
        {
            out = {{{"Type"}, {"0"}},
                   {{"Gravity"}, {"0", "-9.8", "0"}},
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

void FetchGameFrame(benchmark::State& state)
{
    const char* dist = std::getenv("HL_DIST_DIR");
    // The content folder comes from HL_DIST_DIR, else "dist"; without the husky mesh the run is
    // skipped.
    const std::filesystem::path content = std::filesystem::path(dist ? dist : "dist") / "Content";
    if (!std::filesystem::exists(content / "model" / "dog_hsq.mesh"))
    {
        state.SkipWithError("the sample content is not built (set HL_DIST_DIR)");
        return;
    }
    Ogre::LogManager logs;
    logs.createLog("toys-bench.log", true, false, true);
    // Ogre runs without a render system here: a root with no plugin, config or log files, and the
    // default hardware buffer manager so meshes load without a GPU.
    auto root = std::make_unique<Ogre::Root>("", "", "");
    Ogre::DefaultHardwareBufferManager buffers;
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation((content / "model").string(), "FileSystem");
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

    CMessageSystem bus;
    CMouseCommand mouse;
    NxLuaData table = BallTable();
    PhysicsLinks links;
    links.bus = &bus;
    links.parameters = &table;
    links.mouse = &mouse;
    // Posts to the main window are accepted and dropped.
    links.postToMainWindow = [](UINT, WPARAM, LPARAM) { return true; };
    CAnimationBlenderWithEffects blender;
    blender.Init(pet, "c_Stand");
    scriptLoader scripts;
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "hl-toys-bench";
    std::filesystem::create_directories(empty);
    // The script folder is an empty temporary folder, so Init loads nothing from disk; Toys.lua is
    // read from the content and run directly.
    scripts.SetScriptFolder(empty.string());
    scripts.Init();
    std::ifstream in(content / "luascripts" / "Toys.lua");
    std::stringstream text;
    text << in.rdbuf();
    scripts.DoString(text.str());
    CDogActionState activity;
    {
        PhysicsScene physics(links);
        physics.SetRoot(root.get());
        physics.SetSceneManager(scene);
        physics.SetCamera(camera);
        physics.SetPetNode(petNode);
        physics.Initialize();
        physics.CreateFrameListener(nullptr);
        CToySystem toys(std::make_unique<CPhysicsToyWorld>(&physics, &table, &blender, &scripts), &bus, &activity);
        toys.SetSceneManager(scene);
        toys.CreateToys();
        Ogre::FrameEvent event;
        // Each iteration is a fixed 1/30-second frame.
        event.timeSinceLastFrame = 1.0f / 30;
        long games = 0;
        for (auto _ : state)
        {
            // A game that has ended is started again at once, and each start is counted.
            if (!toys.IsPlaying())
            {
                toys.StartToy("toy", "ball", 100, 100);
                ++games;
            }
            // While the toy waits in Select, the ball is thrown and marked thrown so the fetch can
            // go on.
            if (toys.GetStage() == CToySystem::Select && !physics.IsThrown())
            {
                physics.Throw(Real3(0, 3, 0), Real3(-6, 4, 1));
                physics.SetThrown(true);
            }
            // The order of one frame: the toy's stage step, the pet's blends, the node update,
            // then the physics frame.
            benchmark::DoNotOptimize(toys.Update(event.timeSinceLastFrame));
            blender.AddTime(event.timeSinceLastFrame);
            scene->getRootSceneNode()->_update(true, false);
            physics.GetFrameListener()->frameStarted(event);
            ParamList params; // the mouth messages and console lines nobody handles here
            // The bus is drained every iteration so its queue does not grow across the run.
            while (bus.QueueLength() > 0)
                bus.PopFront(params);
        }
        // The number of games started is reported beside the timing.
        state.counters["games"] = static_cast<double>(games);
        // The toy is stopped while the physics scene still exists, before Shutdown.
        toys.StopToy();
        physics.Shutdown();
    }
    root.reset();
}
BENCHMARK(FetchGameFrame)->Unit(benchmark::kMicrosecond);
} // namespace

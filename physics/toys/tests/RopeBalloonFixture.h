/*
 * Runs the toy registry over the real physics scene through CPhysicsToyWorld. It uses an engine
 * root without a render system, the husky entity driven by an animation blender and a script
 * loader holding the content's toy scripts. SetUp skips when the content is missing, then builds
 * logging, the root, buffers, resources, scene, camera and pet, runs the scripts, and links the
 * physics scene to the bus, the parameter table and the mouse before creating the toys. TearDown
 * takes these down and restores the working folder. Frame advances everything by one step and
 * collects the bus messages, and PlayOut repeats it while recording stage changes.
 */
#pragma once
// The rope and the soap bubble over the real physics world, the sample husky and the content's toy tables
// and hooks, with the client's Binaries folder as the working folder (where "../Content" is).
#include "behaviour/CDogActionState.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "physics/NxLuaData.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/PhysicsScene.h"
#include "physics/layer/PxScene.h"
#include "physics/toys/CPhysicsToyWorld.h"
#include "physics/toys/CToySystem.h"
#include "platform/desktop/CMouseCommand.h"
#include "presentation/CAnimationBlenderWithEffects.h"
#include "testsupport/BuildOutputs.h"

#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace toytest
{
class RopeBalloonFixture : public testing::Test
{
protected:
    // Each Frame advances by this much, so 30 frames make one simulated second.
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override
    {
        // Without HL_DIST_DIR the content path is relative and the check fails, so the test skips
        // before anything is built; TearDown's null and empty checks cover that case.
        const char* dist = std::getenv("HL_DIST_DIR");
        content = std::filesystem::path(dist ? dist : "") / "Content";
        if (!dist || !std::filesystem::exists(content / "model" / "dog_hsq.mesh") ||
            !std::filesystem::exists(content / "pupfold" / "bubble.obj"))
            HL_SKIP_UNBUILT() << "the sample content is not built";
        folder = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(dist) / "Binaries");
        // Made before the root so that it is the log manager the root uses; the log is the default
        // one, with debugger and file output off.
        logs = std::make_unique<Ogre::LogManager>();
        logs->createLog("rope-balloon.log", true, false, true);
        // Empty plugin, config and log file names, so no plugins and no render system are loaded.
        root = std::make_unique<Ogre::Root>("", "", "");
        // Software hardware buffers let the husky mesh load without a render system.
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        Ogre::MaterialManager::getSingleton().initialise();
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation((content / "model").string(), "FileSystem");
        // Resource groups are initialised after the model folder is added, so dog_hsq.mesh below
        // is found there.
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        scene = root->createSceneManager();
        Ogre::Camera* camera = scene->createCamera("PlayerCam");
        Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode();
        cameraNode->attachObject(camera);
        cameraNode->setPosition(5, 0.5f, 0);
        cameraNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
        pet = scene->createEntity("DogMesh", "dog_hsq.mesh");
        // The pet stands where ToyFixture places DogNode, at (0, -0.9, 0.6).
        petNode = scene->getRootSceneNode()->createChildSceneNode("DogNode", Ogre::Vector3(0, -0.9f, 0.6f));
        petNode->attachObject(pet);
        blender.Init(pet, "c_Stand");

        // The scripts run below are read from the content folder explicitly; the script folder is
        // only a temporary directory created here.
        const std::filesystem::path empty = std::filesystem::temp_directory_path() / "hl-rope-balloon";
        std::filesystem::create_directories(empty);
        scripts.SetScriptFolder(empty.string());
        scripts.Init();
        for (const char* file : {"ToyParameters.lua", "Toys.lua", "ToysRopeBalloon.lua"})
        {
            std::ifstream in(content / "luascripts" / file);
            std::stringstream text;
            text << in.rdbuf();
            // A failed script stops SetUp, and the message names the file.
            ASSERT_TRUE(scripts.DoString(text.str())) << file;
        }

        PhysicsLinks links;
        links.bus = &bus;
        links.parameters = &table;
        links.mouse = &mouse;
        // No main window exists in the test, so posting does nothing and always reports success.
        links.postToMainWindow = [](UINT, WPARAM, LPARAM) { return true; };
        physics = std::make_unique<PhysicsScene>(links);
        // The root, scene manager, camera and pet node are given before Initialize.
        physics->SetRoot(root.get());
        physics->SetSceneManager(scene);
        physics->SetCamera(camera);
        physics->SetPetNode(petNode);
        physics->Initialize();
        physics->CreateFrameListener(nullptr);
        // The toy world shares the fixture's parameter table, blender and script loader, so toy
        // hooks and pet blends go through objects the test can inspect.
        toys = std::make_unique<CToySystem>(
            std::make_unique<CPhysicsToyWorld>(physics.get(), &table, &blender, &scripts), &bus, &activity);
        toys->SetSceneManager(scene);
        toys->CreateToys();
        // The actor count once the toys exist, for tests to compare against after a game.
        actorsBefore = physics->GetNxOgreScene()->getActors().size();
    }
    void TearDown() override
    {
        // The toy is stopped and the registry destroyed while the physics scene it works on still
        // exists; physics shuts down before the root goes.
        if (toys)
            toys->StopToy();
        toys.reset();
        if (physics)
            physics->Shutdown();
        physics.reset();
        root.reset();
        buffers.reset();
        logs.reset();
        if (!folder.empty())
            std::filesystem::current_path(folder);
    }
    /// One frame: the toy's step, the pet's animation, the scene graph, the physics frame.
    void Frame()
    {
        toys->Update(kFrame);
        blender.AddTime(kFrame);
        // Updates the scene graph so that node and bone positions are current when the physics
        // frame runs.
        scene->getRootSceneNode()->_update(true, false);
        Ogre::FrameEvent event;
        event.timeSinceLastFrame = kFrame;
        physics->GetFrameListener()->frameStarted(event);
        ParamList params;
        // Each queued message is moved into posted by id, so the bus starts each frame empty.
        while (bus.QueueLength() > 0)
        {
            const int id = bus.PopFront(params);
            posted[id].push_back(params);
        }
    }
    /// Frames until the game ends or the limit; the stages seen.
    std::vector<int> PlayOut(int frames)
    {
        // The starting stage is recorded first. A stage is added only when it differs from the
        // last one and the game still plays, so the final stopped stage never appears.
        std::vector<int> stages{toys->GetStage()};
        for (int frame = 0; frame < frames && toys->IsPlaying(); ++frame)
        {
            Frame();
            if (toys->IsPlaying() && stages.back() != toys->GetStage())
                stages.push_back(toys->GetStage());
        }
        return stages;
    }
    SoapBubbleManager& Bubbles() { return *toys->World().GetBubbles(); }

    std::filesystem::path content;
    std::filesystem::path folder;
    std::unique_ptr<Ogre::LogManager> logs;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Entity* pet = nullptr;
    Ogre::SceneNode* petNode = nullptr;
    CMessageSystem bus;
    CMouseCommand mouse;
    CDogActionState activity;
    scriptLoader scripts;
    // Reads tables through the script loader, which is declared just above and so is constructed
    // first.
    NxLuaData table{[this](const std::string& name, NxLuaData::Entries& out) { return scripts.GetTable(name, out); }};
    CAnimationBlenderWithEffects blender;
    std::unique_ptr<PhysicsScene> physics;
    std::unique_ptr<CToySystem> toys;
    std::size_t actorsBefore = 0;
    // The parameter lists of the messages drained in Frame, keyed by message id, in arrival order.
    std::map<int, std::vector<ParamList>> posted;
};
} // namespace toytest

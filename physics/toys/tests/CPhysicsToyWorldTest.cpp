// The fetch game over the real physics world, the sample husky and the content's toy tables and hooks.
#include "physics/toys/CPhysicsToyWorld.h"
#include "behaviour/CDogActionState.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/NxLuaData.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/PhysicsScene.h"
#include "physics/toys/CFetchToy.h"
#include "physics/toys/CToySystem.h"
#include "platform/desktop/CMouseCommand.h"
#include "presentation/CAnimationBlenderWithEffects.h"
#include "testsupport/BuildOutputs.h"
#include "testsupport/OgreTestRoot.h"
#include "testsupport/TempFolder.h"

#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace
{
// Each frame advances the toys, the blender and the physics by a thirtieth of a second, so 30 * n
// frames below are n seconds of play.
constexpr float kFrame = 1.0f / 30.0f;

class CPhysicsToyWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tests need the built sample content: without HL_DIST_DIR, or without the husky mesh
        // under its Content folder, they are skipped rather than failed.
        const char* dist = std::getenv("HL_DIST_DIR");
        content = std::filesystem::path(dist ? dist : "") / "Content";
        if (!dist || !std::filesystem::exists(content / "model" / "dog_hsq.mesh"))
            HL_SKIP_UNBUILT() << "the sample content is not built";
        engine = std::make_unique<hltest::OgreTestRoot>("toys-world.log");
        root = &engine->Root();
        // The model folder is registered before the resource groups are initialised, so the dog
        // mesh can be loaded by name just after.
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation((content / "model").string(), "FileSystem");
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        scene = root->createSceneManager();
        Ogre::Camera* camera = scene->createCamera("PlayerCam");
        Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode();
        cameraNode->attachObject(camera);
        // The camera stands at x = 5 looking at the origin, so a throw with negative x goes away
        // from it.
        cameraNode->setPosition(5, 0.5f, 0);
        cameraNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
        pet = scene->createEntity("DogMesh", "dog_hsq.mesh");
        petNode = scene->getRootSceneNode()->createChildSceneNode("DogNode", Ogre::Vector3(0, -0.9f, 0.6f));
        petNode->attachObject(pet);
        blender.Init(pet, "c_Stand");

        // The loader starts from a fresh temporary folder. The toy tables come from the content's
        // two Lua files, each of which must run without error.
        scripts.SetScriptFolder(emptyScripts.Path());
        scripts.Init();
        for (const char* file : {"ToyParameters.lua", "Toys.lua"})
        {
            std::ifstream in(content / "luascripts" / file);
            std::stringstream text;
            text << in.rdbuf();
            ASSERT_TRUE(scripts.DoString(text.str())) << file;
        }
        // These two extra tables, Type 0 and Type 4, are the ones the refusal test expects to give
        // no fetch body.
        ASSERT_TRUE(scripts.DoString("nomesh = { Type = 0 }\nrope = { Type = 4 }"));

        PhysicsLinks links;
        links.bus = &bus;
        links.parameters = &table;
        links.mouse = &mouse;
        // No window exists here, so posts to the main window are accepted and dropped.
        links.postToMainWindow = [](UINT, WPARAM, LPARAM) { return true; };
        physics = std::make_unique<PhysicsScene>(links);
        // Root, scene, camera and pet node are handed over before Initialize. The frame listener
        // is created because Frame drives the physics through it.
        physics->SetRoot(root);
        physics->SetSceneManager(scene);
        physics->SetCamera(camera);
        physics->SetPetNode(petNode);
        physics->Initialize();
        physics->CreateFrameListener(nullptr);
        // The toy world is given raw pointers to the physics, table, blender and loader, so all of
        // these must outlive toys.
        toys = std::make_unique<CToySystem>(
            std::make_unique<CPhysicsToyWorld>(physics.get(), &table, &blender, &scripts), &bus, &activity);
        toys->SetSceneManager(scene);
        toys->CreateToys();
    }
    void TearDown() override
    {
        // The game is stopped and the toy system destroyed before the physics scene it points
        // into. The engine goes last, since the scene and its nodes belong to it.
        if (toys)
            toys->StopToy();
        toys.reset();
        if (physics)
            physics->Shutdown();
        physics.reset();
        root = nullptr;
        engine.reset();
    }
    /// One frame: the toy's step, the pet's animation, the scene graph, the physics frame. The ids posted.
    void Frame()
    {
        toys->Update(kFrame);
        blender.AddTime(kFrame);
        // No render loop runs here, so node transforms are updated by hand before the physics
        // frame reads them.
        scene->getRootSceneNode()->_update(true, false);
        Ogre::FrameEvent event;
        event.timeSinceLastFrame = kFrame;
        physics->GetFrameListener()->frameStarted(event);
        ParamList params;
        // The bus is emptied every frame. posted is a set, so it records which ids were seen at
        // least once, not how often.
        while (bus.QueueLength() > 0)
            posted.insert(bus.PopFront(params));
    }
    /// Throws the toy away from the camera, as the user's flick does.
    void Throw()
    {
        physics->Throw(Real3(0, 3, 0), Real3(-6, 4, 1));
        physics->SetThrown(true);
    }

    std::filesystem::path content;
    std::unique_ptr<hltest::OgreTestRoot> engine;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Entity* pet = nullptr;
    Ogre::SceneNode* petNode = nullptr;
    CMessageSystem bus;
    CMouseCommand mouse;
    CDogActionState activity;
    hltest::TempFolder emptyScripts{"hl-toys-world"};
    scriptLoader scripts;
    // The table reads through the loader, which is declared, and so constructed, before it.
    NxLuaData table{[this](const std::string& name, NxLuaData::Entries& out) { return scripts.GetTable(name, out); }};
    CAnimationBlenderWithEffects blender;
    std::unique_ptr<PhysicsScene> physics;
    std::unique_ptr<CToySystem> toys;
    std::set<int> posted;
};

class CPhysicsToyWorldCarriedToyTest : public CPhysicsToyWorldTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(CPhysicsToyWorldCarriedToyTest, IsFetchedBroughtHomeAndTheGameEnds)
{
    const Ogre::Vector3 home = petNode->getPosition();
    toys->StartToy("toy", GetParam(), 100, 100);
    ASSERT_TRUE(toys->IsPlaying());
    ASSERT_NE(nullptr, physics->GetCurrentBody());
    EXPECT_EQ(physics->GetBodyNode(), toys->GetActiveToyNode());
    Frame();
    Throw();
    // stages starts with the stage just after the throw and grows only when the stage changes
    // while still playing, so it lists each transition once, in order.
    std::vector<int> stages{toys->GetStage()};
    float farthest = 0.0f;
    // At most 90 s of frames; the loop stops as soon as the game ends.
    for (int frame = 0; frame < 30 * 90 && toys->IsPlaying(); ++frame)
    {
        Frame();
        farthest = std::max(farthest, petNode->getPosition().distance(home));
        if (toys->IsPlaying() && stages.back() != toys->GetStage())
            stages.push_back(toys->GetStage());
    }
    EXPECT_FALSE(toys->IsPlaying()) << "stages seen: " << testing::PrintToString(stages);
    EXPECT_THAT(stages, testing::IsSupersetOf({int(CToySystem::Pursuit), int(CToySystem::ComeBack),
                                               int(CToySystem::Playing), int(CToySystem::Ending)}));
    // More than one unit from home at some frame shows the pet ran off. Ending within 1e-3 of home
    // shows it came back.
    EXPECT_GT(farthest, 1.0f); // the pet ran after the toy
    EXPECT_TRUE(home.positionEquals(petNode->getPosition(), 1e-3f));
    EXPECT_EQ(nullptr, physics->GetCurrentBody());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
    // The carried toy was put into the mouth and released at some point.
    EXPECT_TRUE(posted.count(Msg::Attach) && posted.count(Msg::Detach));
}

INSTANTIATE_TEST_SUITE_P(Toys, CPhysicsToyWorldCarriedToyTest, testing::Values("ball", "flydisk"));

TEST_F(CPhysicsToyWorldTest, APushedCubeIsPushedUntilTheGameIsTired)
{
    toys->StartToy("toy", "cube", 100, 100);
    ASSERT_TRUE(toys->IsPlaying());
    Frame();
    Throw();
    // Ten seconds of pushing must not end the game on its own; only TireToy does, within ten more
    // seconds.
    for (int frame = 0; frame < 30 * 10; ++frame)
        Frame();
    EXPECT_TRUE(toys->IsPlaying());
    toys->TireToy();
    for (int frame = 0; frame < 30 * 10 && toys->IsPlaying(); ++frame)
        Frame();
    EXPECT_FALSE(toys->IsPlaying());
    EXPECT_EQ(nullptr, physics->GetCurrentBody());
    EXPECT_FALSE(posted.count(Msg::Attach)); // a pushed toy never goes into the mouth
}

TEST_F(CPhysicsToyWorldTest, ToysWithoutABodyAreRefused)
{
    // Both extra tables from SetUp must be refused, with no body and the pet left idle.
    for (const char* name : {"nomesh", "rope"})
    {
        toys->StartToy("toy", name, 100, 100);
        EXPECT_FALSE(toys->IsPlaying()) << name;
        EXPECT_EQ(nullptr, physics->GetCurrentBody()) << name;
        EXPECT_EQ(CDogActionState::Idle, activity.GetState()) << name;
    }
}

/// The first console line on the bus that starts with `prefix`; empty when there is none.
std::string ConsoleLineStarting(CMessageSystem& bus, const std::string& prefix)
{
    ParamList line;
    // The queue is read in place, not popped. rfind at position 0 can only match at the start,
    // which makes it a starts-with test.
    for (int i = 0; i < bus.QueueLength(); ++i)
        if (bus.GetMessageAt(i, line) == Msg::ConsoleLine && line[0].rfind(prefix, 0) == 0)
            return line[0];
    return std::string();
}

TEST_F(CPhysicsToyWorldTest, ATypeOutsideTheBodyTypesMakesNoBodyAndNoNumberPlaysTheBall)
{
    // Each value is outside the body types and must be refused with a console line naming the
    // ball. The bus is emptied after each try so the next check cannot see the previous refusal.
    for (const char* type : {"5", "-1", "1e10"})
    {
        ASSERT_TRUE(scripts.DoString(std::string("ball.Type = ") + type));
        toys->StartToy("toy", "ball", 100, 100);
        EXPECT_FALSE(toys->IsPlaying()) << type;
        EXPECT_EQ(nullptr, physics->GetCurrentBody()) << type;
        EXPECT_EQ(CDogActionState::Idle, activity.GetState()) << type;
        EXPECT_EQ(ConsoleLineStarting(bus, "toy refused: ball"), "toy refused: ball") << type;
        ParamList params;
        while (bus.QueueLength() > 0)
            bus.PopFront(params);
    }
    // 0/0 is no type at all: named, and the toy plays as a table without one, with a ball.
    ASSERT_TRUE(scripts.DoString("ball.Type = 0/0"));
    toys->StartToy("toy", "ball", 100, 100);
    // Only the start of the line is checked, not how the value is printed.
    EXPECT_NE(ConsoleLineStarting(bus, "ball.Type = "), "");
    EXPECT_TRUE(toys->IsPlaying());
    ASSERT_NE(nullptr, physics->GetCurrentBody());
    EXPECT_EQ(physics->GetCurrentBody()->GetKind(), kBodyBall);
}
} // namespace

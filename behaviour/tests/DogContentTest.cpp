/*
 * Runs the sample content's husky through its own behaviour scripts on an Ogre Root without a
 * render system, and skips when the built content is missing. SetUp loads the dog mesh and builds
 * the dog, bowl and camera nodes. It then wires a PrettyDog to the animation blender, the script
 * host and the path, cache and activity objects, and records each state entered and each state
 * left without its animation playing. Frame advances the dog and the blender by one step and keeps
 * the messages posted meanwhile. The tests cover long free running, the reaction to each body-part
 * click, and a scripted sequence's route through transition states.
 */
#include "behaviour/CActionCacheMap.h"
#include "behaviour/CDogActionState.h"
#include "behaviour/CTransitPath.h"
#include "behaviour/DogStates.h"
#include "behaviour/StTransit.h"
#include "behaviour/tests/BehaviourTestSupport.h"
#include "bus/MessageIds.h"
#include "platform/Random.h"
#include "presentation/CAnimationBlenderWithEffects.h"
#include "testsupport/BuildOutputs.h"
#include "testsupport/OgreTestRoot.h"

#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
/// The sample content as the build lays it out, or an empty path when it is not there yet.
std::filesystem::path ContentFolder()
{
    // An unset HL_DIST_DIR, or a folder lacking either the scripts or the dog mesh, gives an empty
    // path, which SetUp turns into a skip.
    const char* dist = std::getenv("HL_DIST_DIR");
    if (dist == nullptr)
        return {};
    const std::filesystem::path content = std::filesystem::path(dist) / "Content";
    if (!std::filesystem::exists(content / "luascripts") || !std::filesystem::exists(content / "model/dog_hsq.mesh"))
        return {};
    return content;
}

/// The husky of the sample content, driven by its own behaviour scripts, on a Root without render system.
class DogContentTest : public behaviourtest::ScriptHostTest
{
protected:
    void SetUp() override
    {
        content = ContentFolder();
        if (content.empty())
            HL_SKIP_UNBUILT() << "the sample content is not built yet (HL_DIST_DIR/Content)";
        // The seeded generator replaces the fixture's scripted random source, so state choices
        // vary within a run yet repeat from run to run.
        services = std::make_unique<hl::ScopedServices>(Seeded());
        engine = std::make_unique<hltest::OgreTestRoot>("dog-content.log");
        root = &engine->Root();
        // The model folder must be a resource location, and the groups initialised, before
        // createEntity can find dog_hsq.mesh.
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation((content / "model").string(), "FileSystem");
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        scene = root->createSceneManager();
        entity = scene->createEntity("DogMesh", "dog_hsq.mesh");
        node = scene->getRootSceneNode()->createChildSceneNode("DogNode", Ogre::Vector3(0, -0.9f, 0.6f));
        node->attachObject(entity);
        node->createChildSceneNode("BowlNode");
        camera = scene->createCamera("PlayerCam");
        scene->getRootSceneNode()->createChildSceneNode("PlayerCamNode", Ogre::Vector3(0, 0, 8))->attachObject(camera);

        // The blender is set up on c_Stand before the dog that drives it exists.
        blender.Init(entity, "c_Stand");
        // The fixture's Init already listed its own folder; this folder takes effect only when the
        // host lists scripts again.
        host.SetScriptFolder((content / "luascripts").string());
        DogLinks links;
        links.blender = &blender;
        links.scripts = &host;
        links.path = &path;
        links.cache = &cache;
        links.activity = &activity;
        dog = std::make_unique<PrettyDog>(links);
        dog->SetStateObserver(
            [this](const std::string& name, bool entered)
            {
                if (entered)
                {
                    // Entries are kept in order, transition states included, so the tests can
                    // filter them or search for a route.
                    entries.push_back(name);
                    return;
                }
                // Whatever the pet leaves, it has played: its animation is the blender's and is enabled.
                if (blender.GetAnimationName() != name || !entity->getAnimationState(name)->getEnabled())
                    notPlayed.insert(name);
            });
        dog->Init(entity, node, nullptr, camera);
        dog->initiate();
        dog->Begin();
    }

    void TearDown() override
    {
        // The dog goes first because it refers to the scene objects, and the scene manager is
        // destroyed before the Root that created it.
        dog.reset();
        // root stays null when SetUp stopped before the engine was built, and then there is no
        // scene to destroy.
        if (root)
            root->destroySceneManager(scene);
        root = nullptr;
        engine.reset();
    }

    hl::Services Seeded()
    {
        hl::Services s = hl::Services::current();
        s.random = &seeded;
        s.messageBox = &boxes;
        return s;
    }

    void Frame(float dt)
    {
        dog->Tick(dt);
        blender.AddTime(dt);
        // Draining on each frame keeps the program-wide bus short and keeps the messages in the
        // order they were posted.
        for (ActionMessage& m : behaviourtest::DrainMessages())
            posted.push_back(std::move(m));
    }
    std::vector<ActionMessage> posted;

    std::filesystem::path content;
    // The fixed seed makes the free-mode choices the same on each run.
    hl::LcgRandom seeded{20240611};
    std::unique_ptr<hl::ScopedServices> services;
    std::unique_ptr<hltest::OgreTestRoot> engine;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Entity* entity = nullptr;
    Ogre::SceneNode* node = nullptr;
    Ogre::Camera* camera = nullptr;
    CAnimationBlenderWithEffects blender;
    CTransitPath path;
    CActionCacheMap cache;
    CDogActionState activity;
    std::unique_ptr<PrettyDog> dog;
    std::vector<std::string> entries;
    std::set<std::string> notPlayed;
};
} // namespace

TEST_F(DogContentTest, LivesTenThousandFramesThroughManyStates)
{
    // Now and then the user clicks the pet somewhere, as the input handlers would report it.
    const char* const clicks[] = {"event_nose",        "event_head",           "event_left_ear",
                                  "event_right_ear",   "event_back",           "event_left_front_foot",
                                  "event_tail2",       "event_neck",

                                  "doubleClickPet",    "event_belly",          "event_right_front_foot",
                                  "touchPet",          "event_OverBorder",     "event_left_back_foot",
                                  "event_TouchBorder", "event_right_back_foot"};
    std::set<std::string> visited;
    for (int frame = 0; frame < 10000; ++frame)
    {
        // A click comes every 250 frames, at frames 100, 350, 600 and so on. The 10000 frames give
        // 40 clicks, which run through the 16 names twice and then the first 8 again.
        if (frame % 250 == 100)
            dog->CallScript(clicks[(frame / 250) % (sizeof(clicks) / sizeof(clicks[0]))]);
        // At 1/30 s per frame, 10000 frames are about 333 s of pet life.
        ASSERT_NO_THROW(Frame(1.0f / 30.0f)) << "frame " << frame;
    }
    // States whose names start with t_ are transitions and do not count toward the 30 distinct
    // states.
    for (const std::string& name : entries)
        if (name.rfind("t_", 0) != 0)
            visited.insert(name);
    EXPECT_GE(visited.size(), 30u) << visited.size() << " states visited";
    EXPECT_TRUE(notPlayed.empty()) << *notPlayed.begin();
    // No message box may appear during the whole run.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DogContentTest, EveryBodyPartClickPlaysAReactionAndTheHeadBarks)
{
    const char* const parts[] = {"nose",
                                 "head",
                                 "left_ear",
                                 "right_ear",
                                 "back",
                                 "belly",
                                 "left_front_foot",
                                 "right_front_foot",
                                 "left_back_foot",
                                 "right_back_foot",
                                 "tail1",
                                 "tail2",
                                 "tail3",
                                 "neck"};
    for (const char* part : parts)
    {
        SCOPED_TRACE(part);
        // Clearing posted for each part makes the bark check see only the messages of this click's
        // reaction.
        posted.clear();
        // Ending any running sequence first lets each click start its own reaction, which the mode
        // check then sees.
        dog->EndSequence();
        dog->CallScript(std::string("event_") + part);
        ASSERT_EQ(PrettyDog::SequenceMode, dog->GetMode()) << "no reaction";
        // 150 frames at 1/30 s give the reaction 5 s to play.
        for (int frame = 0; frame < 150; ++frame)
            Frame(1.0f / 30.0f);
        bool barked = false;
        // A bark is a TimedSound message whose first parameter is bark.wav.
        for (const ActionMessage& m : posted)
            barked = barked || (m.id == Msg::TimedSound && !m.params.empty() && m.params[0] == "bark.wav");
        if (std::string(part) == "head")
            EXPECT_TRUE(barked) << "a click on the head is heard";
    }
    EXPECT_TRUE(notPlayed.empty());
}

TEST_F(DogContentTest, AScriptSequenceReachesItsTargetThroughTransitions)
{
    Run(R"(
        local list = SequenceList()
        list:PushEvent({ state = { name = "c_Sit", duration = 1 } })
        list:PushEvent({ state = { name = "c_Supine", duration = 2 } })
        list:SetPriority(1000)
        gDog:PlaySequence(list)
    )");
    // Entries are cleared so the route is read from the point the sequence was played.
    entries.clear();
    // The loop allows up to 900 frames, 30 s, for the dog to reach c_Supine.
    for (int frame = 0; frame < 900 && dog->state_cast<const c_Supine*>() == nullptr; ++frame)
        Frame(1.0f / 30.0f);
    ASSERT_NE(nullptr, dog->state_cast<const c_Supine*>());
    // Sitting, then down through the transitions to lying on the back.
    const auto sit = std::find(entries.begin(), entries.end(), "c_Sit");
    ASSERT_NE(entries.end(), sit);
    // Searching from the c_Sit entry onward enforces the order, so an earlier c_Supine does not
    // count.
    const auto supine = std::find(sit, entries.end(), "c_Supine");
    ASSERT_NE(entries.end(), supine);
    // find returns its end, supine, when nothing matches; a different result means t_Grovel_Supine
    // was entered between c_Sit and c_Supine.
    EXPECT_NE(supine, std::find(sit, supine, "t_Grovel_Supine"));
    EXPECT_TRUE(notPlayed.empty());
}

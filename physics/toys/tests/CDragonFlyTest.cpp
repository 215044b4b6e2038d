/*
 * Tests the dragonfly toy, which rides on the pet's head node instead of holding the pet, through
 * the toy registry driven in 0.1 s frames. SetUp adds a head node and a shadow node under the pet,
 * makes the animated mesh with its idle, start, play and stop animations, and finds the dragonfly.
 * A flight passes through Select, a hidden Pursuit, a take-off in ComeBack, about 300 s of Playing
 * and a landing in Ending, with its events recorded in the world's list. Stopping detaches and
 * destroys the dragonfly's entity. RunStage measures how long each stage lasts, and the view cases
 * check that a camera sees every shown frame.
 */
#include "physics/toys/CDragonFly.h"
#include "bus/MessageIds.h"
#include "physics/toys/tests/KindTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;
using toytest::KindFixture;

namespace
{
// Every loop here steps 0.1 s, so stage times are counted in whole frames and allowed about one
// frame of error.
constexpr float kFrame = 0.1f;

class CDragonFlyTest : public KindFixture
{
protected:
    void SetUp() override
    {
        KindFixture::SetUp();
        // On start the dragonfly's node is parented to this node, as checked below.
        head = pet->createChildSceneNode("DogNode_Head", Ogre::Vector3(0.0f, 0.6f, -0.7f));
        // The shadow tests attach an entity here to see it hidden during a flight and shown again
        // after it.
        shadow = pet->createChildSceneNode("ShadowNode");
        toytest::MakeAnimatedMesh("zhuqingting.mesh", {"idle", "start", "play", "stop"});
        system->CreateToys();
        fly = dynamic_cast<CDragonFly*>(system->Find("dragonFly"));
        ASSERT_NE(nullptr, fly);
    }
    // With no entity attached, as between flights, the dragonfly counts as hidden.
    bool Shown() const
    {
        // setVisible cascades to the objects: the entity tells whether the dragonfly shows.
        return fly->GetNode()->numAttachedObjects() > 0 && fly->GetNode()->getAttachedObject(0)->getVisible();
    }
    // Counts how many times the named event was recorded since SetUp.
    long Events(const std::string& name) const { return std::count(world->events.begin(), world->events.end(), name); }
    /// Runs frames while the stage stays the same; the seconds it lasted.
    float RunStage()
    {
        // The loop also ends when play stops, and at 400 s so a stage that never ends cannot hang
        // the test. The frame that changed the stage is counted, so a stage that ends on its 8th
        // frame returns 0.8.
        const int stage = system->GetStage();
        float seconds = 0.0f;
        while (system->IsPlaying() && system->GetStage() == stage && seconds < 400.0f)
        {
            system->Update(kFrame);
            seconds += kFrame;
        }
        return seconds;
    }
    Ogre::SceneNode* head = nullptr;
    Ogre::SceneNode* shadow = nullptr;
    CDragonFly* fly = nullptr;
};

TEST_F(CDragonFlyTest, AFlightFromTheStartToTheLanding)
{
    system->StartToy("dragonFly", "", 100, 100);
    ASSERT_TRUE(system->IsPlaying());
    // Starting records only event_preFly; the flying events come later.
    EXPECT_THAT(world->events, ElementsAre("event_preFly"));
    EXPECT_EQ(head, fly->GetNode()->getParentSceneNode());
    EXPECT_FALSE(Shown());                                 // hidden until the take-off
    EXPECT_EQ(fly->GetNode(), system->GetActiveToyNode()); // the client asks it whether a toy plays
    // The pet goes on living: no widening, no cover, no pet-holding; the console is shown.
    EXPECT_THAT(DrainIds(), testing::Not(testing::Contains(Msg::ResizeWindow)));
    EXPECT_THAT(screen->log, ElementsAre("console"));

    system->Update(kFrame); // Select ends at once
    EXPECT_EQ(CToySystem::Pursuit, system->GetStage());
    // The appearance lasts about 8 frames, 0.8 s within 0.11.
    EXPECT_NEAR(0.8f, RunStage(), 0.11f); // appearing, hidden
    EXPECT_EQ(CToySystem::ComeBack, system->GetStage());
    EXPECT_TRUE(Shown());
    system->Update(kFrame);
    EXPECT_EQ("start", fly->Animation().GetAnimationName());
    // The single Update before RunStage belongs to the take-off, which is why kFrame is added.
    EXPECT_NEAR(0.8f, RunStage() + kFrame, 0.15f); // the take-off
    EXPECT_EQ(CToySystem::Playing, system->GetStage());
    EXPECT_EQ("play", fly->Animation().GetAnimationName());
    EXPECT_FALSE(system->Update(kFrame)); // never holds the pet

    EXPECT_NEAR(300.0f, RunStage() + kFrame, 0.2f);
    EXPECT_NEAR(50, Events("event_flyBegin"), 1); // every six seconds
    EXPECT_EQ(CToySystem::Ending, system->GetStage());
    system->Update(kFrame);
    EXPECT_EQ("stop", fly->Animation().GetAnimationName());
    // The flyEnd event comes only once the stop stage has run out, not when Ending begins.
    EXPECT_EQ(0, Events("event_flyEnd"));
    RunStage();
    EXPECT_EQ(1, Events("event_flyEnd"));
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(nullptr, system->GetActiveToyNode());

    // After the flight the node is off the head with no entity, the entity is destroyed and the
    // console is hidden.
    EXPECT_EQ(nullptr, fly->GetNode()->getParentSceneNode());
    EXPECT_EQ(0u, fly->GetNode()->numAttachedObjects());
    EXPECT_FALSE(manager->hasEntity("dragonFly_ent"));
    EXPECT_THAT(screen->log, ElementsAre("console", "console hidden"));
}

TEST_F(CDragonFlyTest, ItsShadowIsHiddenDuringTheFlightOnly)
{
    // Any entity will do as the shadow, so the dragonfly mesh is reused.
    Ogre::Entity* shade = manager->createEntity("ShadowMesh", "zhuqingting.mesh");
    shadow->attachObject(shade);
    system->StartToy("dragonFly", "", 100, 100);
    EXPECT_FALSE(shade->getVisible());
    system->StopToy();
    EXPECT_TRUE(shade->getVisible());
}

TEST_F(CDragonFlyTest, ATireRequestLandsItAtOnce)
{
    system->StartToy("dragonFly", "", 100, 100);
    // 50 frames are 5 s, past the appearance and take-off of about 1.6 s, so the dragonfly is in
    // Playing.
    for (int i = 0; i < 50; ++i)
        system->Update(kFrame);
    ASSERT_EQ(CToySystem::Playing, system->GetStage());
    system->TireToy();
    const float landing = RunStage();
    EXPECT_NEAR(0.9f, landing, 0.11f); // 0.8 s of "stop", far inside the registry's eight seconds
    EXPECT_EQ(1, Events("event_flyEnd"));
    EXPECT_FALSE(system->IsPlaying());

    // The landing leaves the registry ready for another flight: a second start attaches to the
    // head again.
    system->StartToy("dragonFly", "", 100, 100); // a second flight
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_EQ(head, fly->GetNode()->getParentSceneNode());
}

TEST_F(CDragonFlyTest, RefusedWithoutItsMeshOrWithoutThePetsHead)
{
    Ogre::Entity* shade = manager->createEntity("ShadowMesh", "zhuqingting.mesh");
    shadow->attachObject(shade);
    // Without its mesh the start is refused before any event, leaves the shadow visible and adds
    // nothing under the head.
    Ogre::MeshManager::getSingleton().remove("zhuqingting.mesh",
                                             Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    system->StartToy("dragonFly", "", 100, 100);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
    EXPECT_TRUE(world->events.empty());
    EXPECT_TRUE(shade->getVisible());
    EXPECT_EQ(0u, head->numChildren());

    manager->destroySceneNode(head);
    system->StartToy("dragonFly", "", 100, 100);
    EXPECT_FALSE(system->IsPlaying());
}
} // namespace

namespace
{
/// Where the pet's head is and how wide the view is: the dragonfly must show wherever that puts it.
struct HeadCase
{
    const char* name;
    Ogre::Vector3 head; // in the pet's space
    float aspect;       // the window's width over its height
    float petScale;
};

// Each case sets the head's place, the window's aspect and the pet's scale before a flight.
class CDragonFlyViewTest : public CDragonFlyTest, public testing::WithParamInterface<HeadCase>
{
protected:
    void SetUp() override
    {
        CDragonFlyTest::SetUp();
        // The camera sits at (5, 0.5, 0) looking at the world origin, with a near clip of 0.1.
        camera = manager->createCamera("PlayerCam");
        Ogre::SceneNode* eye = manager->getRootSceneNode()->createChildSceneNode();
        eye->attachObject(camera);
        eye->setPosition(5.0f, 0.5f, 0.0f);
        eye->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
        camera->setNearClipDistance(0.1f);
        camera->setAspectRatio(GetParam().aspect);
        head->setPosition(GetParam().head);
        // The scale is inherited by the head node, so a scale of 1.8 moves the head 1.8 times
        // farther from the pet's origin in world space.
        pet->setScale(Ogre::Vector3(GetParam().petScale));
    }
    /// Where the dragonfly's node shows, -1 to 1 across the view.
    Ogre::Vector3 OnView() const
    {
        // No frame is rendered, so the scene graph is updated by hand so that the derived position
        // includes this frame's moves.
        manager->getRootSceneNode()->_update(true, false);
        // Ogre's Matrix4 times Vector3 divides by w, so the result lies in normalised device
        // space.
        return camera->getProjectionMatrix() * (camera->getViewMatrix() * fly->GetNode()->_getDerivedPosition());
    }
    Ogre::Camera* camera = nullptr;
};

TEST_P(CDragonFlyViewTest, EveryFrameOfTheFlightShowsInsideTheView)
{
    system->StartToy("dragonFly", "", 100, 100);
    ASSERT_TRUE(system->IsPlaying());
    float worst = 0.0f;
    int shownFrames = 0;
    // The loop runs at most 200 frames, 20 s, covering the appearance, the take-off and part of
    // the play.
    for (int frame = 0; frame < 200 && system->IsPlaying(); ++frame)
    {
        system->Update(kFrame);
        // Hidden frames, such as those of the appearance, are not measured.
        if (!Shown())
            continue;
        ++shownFrames;
        const Ogre::Vector3 at = OnView();
        worst = std::max(worst, std::max(std::abs(at.x), std::abs(at.y)));
    }
    // More than 150 frames must show, and no shown frame may come nearer than 0.05 to an edge of
    // the view.
    EXPECT_GT(shownFrames, 150);
    EXPECT_LE(worst, 0.95f);
    // The next flight starts on the head again.
    system->StopToy();
    EXPECT_EQ(fly->GetNode()->getPosition(), CDragonFly::kPerch);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, CDragonFlyViewTest,
    testing::Values(HeadCase{"Standing", Ogre::Vector3(0.0f, 0.6f, -0.7f), 4.0f / 3.0f, 1.8f},
                    HeadCase{"HeadAboveTheView", Ogre::Vector3(0.0f, 2.5f, -0.7f), 4.0f / 3.0f, 1.8f},
                    HeadCase{"LyingHeadLowAtTheSide", Ogre::Vector3(0.0f, -1.2f, 2.0f), 4.0f / 3.0f, 1.8f},
                    HeadCase{"NarrowWideWindow", Ogre::Vector3(0.0f, 0.6f, -2.0f), 650.0f / 350.0f, 1.8f}),
    [](const testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });
} // namespace

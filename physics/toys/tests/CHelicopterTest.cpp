/*
 * Checks the helicopter toy against the kind fixture: started through the toy system, it hovers
 * where the "helicopter_start" hook puts it, drives on the pad's buttons and is torn down on stop.
 * SetUp makes two animated meshes, one with a "Play" animation and one with only "Idle", before
 * CreateToys, so both exist when the toys are built. The fixture's pad, screen and world keep logs
 * that the tests read to see what the helicopter showed, covered and asked of the physics.
 */
#include "physics/toys/CHelicopter.h"
#include "bus/MessageIds.h"
#include "physics/toys/tests/KindTestSupport.h"

#include <OgreAnimationState.h>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using toytest::KindFixture;

namespace
{
class CHelicopterTest : public KindFixture
{
protected:
    void SetUp() override
    {
        KindFixture::SetUp();
        toytest::MakeAnimatedMesh("helicopter.mesh", {"Play"});
        toytest::MakeAnimatedMesh("stillcopter.mesh", {"Idle"});
        system->CreateToys();
        heli = dynamic_cast<CHelicopter*>(system->Find("helicopter"));
        ASSERT_NE(nullptr, heli);
    }
    CHelicopter* heli = nullptr;
};

TEST_F(CHelicopterTest, HoversWhereStartPutsItWithItsRotorTurning)
{
    // The hook answers every call with -1 and moves the toy only for the start function.
    world->hookFunction = [](const std::string& function, CToy* toy)
    {
        if (function == "helicopter_start")
            toy->ToyPos = Ogre::Vector3(-3.0f, 0.2f, -1.0f);
        return -1;
    };
    system->StartToy("helicopter", "", 100, 100);
    ASSERT_TRUE(system->IsPlaying());
    Ogre::SceneNode* node = heli->GetCarNode();
    EXPECT_EQ("helicopter", node->getName());
    EXPECT_EQ(node, system->GetActiveToyNode());
    EXPECT_EQ(Ogre::Vector3(-3.0f, 0.2f, -1.0f), node->getPosition());
    EXPECT_EQ(Ogre::Vector3(1.8f, 1.8f, 1.8f), node->getScale());
    EXPECT_EQ("helicopter_ent", node->getAttachedObject(0)->getName());
    EXPECT_EQ("Play", heli->Animation().GetAnimationName());
    EXPECT_THAT(pad->log, ElementsAre("show 1710,940"));
    EXPECT_THAT(screen->log, ElementsAre("cover")); // it holds the pet, but shows no console
    EXPECT_THAT(world->calls, ElementsAre());       // no physics body

    // The rotor turns in every stage; the first pad button starts the chase.
    system->Update(0.25f);
    const Ogre::AnimationState* rotor = heli->Animation().Blender().GetSource();
    // One 0.25 s update in the opening stage puts the rotor at 0.25 s. Two more, one after the
    // switch to Pursuit, bring it to 0.75 s, so it kept turning across the stage change.
    EXPECT_FLOAT_EQ(0.25f, rotor->getTimePosition());
    pad->down = {CCar::Left};
    system->Update(0.25f);
    EXPECT_EQ(CToySystem::Pursuit, system->GetStage());
    system->Update(0.25f);
    EXPECT_FLOAT_EQ(0.75f, rotor->getTimePosition());

    system->StopToy();
    EXPECT_EQ(0u, node->numAttachedObjects());
    EXPECT_FALSE(heli->Animation().IsStarted());
    EXPECT_EQ("hide", pad->log.back());
}

TEST_F(CHelicopterTest, StopsOneUnitFurtherAwayThanTheCar)
{
    system->StartToy("helicopter", "", 100, 100);
    ASSERT_TRUE(system->IsPlaying());
    pad->down = {CCar::Down};
    // A zero-length drive with Down held only starts the turn. The loop then drives with no
    // buttons until the turn timer runs out, leaving heading 1.
    heli->Drive(0.0f); // turn toward the camera
    pad->down.clear();
    while (heli->GetDriveTurnTimer() > 0.0f)
        heli->Drive(0.25f);
    ASSERT_EQ(1, heli->GetHeading());

    pad->down = {CCar::Down};
    heli->GetCarNode()->setPosition(-3.0f, 0.0f, 0.0f);
    // From x = -3 a 0.1 s drive reaches -2.4, which is 0.6 units in 0.1 s. From x = -2 the same
    // drive leaves it at -2 and the turn timer runs again.
    heli->Drive(0.1f);
    EXPECT_NEAR(-2.4f, heli->GetCarNode()->getPosition().x, 1e-4f);
    heli->GetCarNode()->setPosition(-2.0f, 0.0f, 0.0f);
    heli->Drive(0.1f);
    EXPECT_FLOAT_EQ(-2.0f, heli->GetCarNode()->getPosition().x); // the car would go on to -1
    EXPECT_GT(heli->GetDriveTurnTimer(), 0.0f);
}

TEST_F(CHelicopterTest, HidingThePadTiresIt)
{
    system->StartToy("helicopter", "", 100, 100);
    // Drain empties the start's messages, so only the hidden pad's update can post TireToy.
    Drain();
    pad->down = {CCar::PadHidden};
    system->Update(0.1f);
    EXPECT_THAT(DrainIds(), testing::Contains(Msg::TireToy));
}

TEST_F(CHelicopterTest, AMeshWithoutItsRotorAnimationIsRefused)
{
    // This mesh lacks the Play animation, so the start must leave no entity, no attached object,
    // no pad display and an idle pet. The later default start shows the refusal left nothing
    // behind that blocks a new game.
    system->StartToy("helicopter", "stillcopter", 100, 100);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
    EXPECT_EQ(0u, heli->GetCarNode()->numAttachedObjects());
    EXPECT_FALSE(manager->hasEntity("helicopter_ent"));
    EXPECT_THAT(pad->log, testing::Not(testing::Contains("show 1710,940")));

    system->StartToy("helicopter", "", 100, 100); // the right mesh plays afterwards
    EXPECT_TRUE(system->IsPlaying());
}
} // namespace

/*
 * Checks the rope toy on the rope-and-balloon fixture's physics. Starting it builds a rope whose
 * node 0 is kinematic and held, and letting go drops it for the pet to chase. The pet then carries
 * the held node home and keeps playing until TireToy ends the game. The fixture supplies Frame,
 * PlayOut and an actor count taken beforehand, which the tests compare at the end to show the
 * rope's actors were removed.
 */
#include "physics/toys/CRope.h"

#include "bus/MessageIds.h"
#include "physics/layer/PxActor.h"
#include "physics/layer/PxScene.h"
#include "physics/rope/NxRope.h"
#include "physics/toys/tests/RopeBalloonFixture.h"

#include <gmock/gmock.h>

namespace toytest
{
namespace
{
class CRopeTest : public RopeBalloonFixture
{
protected:
    // Returns null when no toy is current or the current toy is not a CRope.
    CRope* Rope() const { return dynamic_cast<CRope*>(toys->GetCurrentToy()); }
    /// The user lets go of the dragged rope: it falls, the pet may chase it.
    void Throw()
    {
        physics->Throw(Real3(), Real3(-2.0f, 0.5f, 0.0f));
        physics->SetThrown(true);
    }
};

TEST_F(CRopeTest, StartHangsTheRopeFromNodeZeroAtTheHoldPoint)
{
    toys->StartToy("rope", "", 100, 100);
    ASSERT_TRUE(toys->IsPlaying());
    CRope* toy = Rope();
    ASSERT_NE(toy, nullptr);
    NxRope* rope = toy->GetRope();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(physics->GetCurrentBody(), rope);
    EXPECT_EQ(toy->GetClassName(), "CRope");
    EXPECT_EQ(toy->GetToyNode(), rope->GetMarkerNode());
    EXPECT_EQ(toy->GetCarryMode(), 0);
    EXPECT_EQ(rope->GetSelectedIndex(), 0);
    // Node 0 is kinematic, so it stays at the hold point, while node 1 is left to the simulation.
    EXPECT_TRUE(rope->GetNodeActors()[0]->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_FALSE(rope->GetNodeActors()[1]->readBodyFlag(NX_BF_KINEMATIC));
    const Real3 held = rope->GetNodeActors()[0]->getGlobalPosition();
    EXPECT_NEAR(held.x, 1.5f, 1e-4f);
    EXPECT_NEAR(held.y, 0.6f, 1e-4f);
    EXPECT_EQ(toys->GetStage(), CToySystem::Select);
    EXPECT_FLOAT_EQ(toy->PickUpRange, 2.0f); // "rope_start" ran
    EXPECT_FALSE(toy->IsFollowing());
}

TEST_F(CRopeTest, ATableThatMakesNoRopeIsRefused)
{
    toys->StartToy("rope", "ball", 100, 100); // the ball's table: Type 0
    EXPECT_FALSE(toys->IsPlaying());
    EXPECT_EQ(physics->GetCurrentBody(), nullptr);
    EXPECT_EQ(activity.GetState(), CDogActionState::Idle);
    // The actor count back at its start value shows a refused table leaves no actors behind.
    EXPECT_EQ(physics->GetNxOgreScene()->getActors().size(), actorsBefore);
}

TEST_F(CRopeTest, ThePetCarriesTheRopeHomeKeepsItAndTheGameEndsWhenTired)
{
    const Ogre::Vector3 home = petNode->getPosition();
    toys->StartToy("rope", "", 100, 100);
    ASSERT_TRUE(toys->IsPlaying());
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    Throw();
    bool heldAtMouth = false;
    std::vector<int> stages{toys->GetStage()};
    // Up to 60 s of frames, stopping once the stage reaches Playing.
    for (int frame = 0; frame < 30 * 60 && toys->GetStage() != CToySystem::Playing; ++frame)
    {
        Frame();
        if (stages.back() != toys->GetStage())
            stages.push_back(toys->GetStage());
        if (toys->GetStage() == CToySystem::ComeBack)
        {
            // The held node follows the hold point at the pet's mouth.
            NxRope* rope = Rope()->GetRope();
            const Real3 p =
                rope->GetNodeActors()[static_cast<std::size_t>(rope->GetSelectedIndex())]->getGlobalPosition();
            const Real3 h = rope->GetHoldPoint();
            // Only x and y are compared. Once any ComeBack frame matches within 1e-3, the flag
            // stays set.
            heldAtMouth = heldAtMouth || (std::abs(p.x - h.x) < 1e-3f && std::abs(p.y - h.y) < 1e-3f);
        }
    }
    ASSERT_EQ(toys->GetStage(), CToySystem::Playing) << testing::PrintToString(stages);
    EXPECT_THAT(stages, testing::IsSupersetOf({int(CToySystem::Pursuit), int(CToySystem::ComeBack)}));
    EXPECT_TRUE(Rope()->IsFollowing());
    EXPECT_TRUE(heldAtMouth);
    // The rope stays in play at home.
    for (int frame = 0; frame < 30 * 5; ++frame)
        Frame();
    EXPECT_EQ(toys->GetStage(), CToySystem::Playing);

    toys->TireToy();
    PlayOut(30 * 20);
    EXPECT_FALSE(toys->IsPlaying());
    EXPECT_TRUE(home.positionEquals(petNode->getPosition(), 1e-3f));
    EXPECT_EQ(physics->GetCurrentBody(), nullptr);
    // The actor count and the missing ropenode_0 scene node show the rope was fully taken down.
    EXPECT_EQ(physics->GetNxOgreScene()->getActors().size(), actorsBefore);
    EXPECT_FALSE(scene->hasSceneNode("ropenode_0"));
    EXPECT_EQ(activity.GetState(), CDogActionState::Idle);

    // The next game starts with the rope hanging free again.
    toys->StartToy("rope", "", 100, 100);
    ASSERT_TRUE(toys->IsPlaying());
    EXPECT_FALSE(Rope()->IsFollowing());
    // A second start resets both the following flag and node 0's position.
    const Real3 held = Rope()->GetRope()->GetNodeActors()[0]->getGlobalPosition();
    EXPECT_NEAR(held.x, 1.5f, 1e-4f);
}
} // namespace
} // namespace toytest

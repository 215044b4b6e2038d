#include "physics/layer/PxActor.h"
#include "physics/layer/PxScene.h"
#include "physics/tests/PhysicsSceneFixture.h"
#include "testsupport/BuildOutputs.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace physicstest
{
namespace
{
void ExpectNear(const Real3& actual, const Real3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

PxActor* ActorOf(NxBody* body)
{
    return body->GetBody()->getNxActor();
}

class PhysicsSceneControlsTest : public PhysicsSceneFixture
{
};

class PhysicsSceneThrowTest : public PhysicsSceneFixture, public testing::WithParamInterface<const char*>
{
};

// However the user turned the toy while holding it, it leaves the hand in the orientation it was made with,
// free, with the gesture's velocities, through the open front wall.
TEST_P(PhysicsSceneThrowTest, LeavesTheHandAsMadeFreeAndThroughTheOpenFront)
{
    NxBody* body = MakeToy(GetParam());
    ASSERT_NE(body, nullptr);
    PxActor* actor = ActorOf(body);
    const Real4 made = physics->GetStartOrientation();
    actor->setGlobalOrientationQuat(Real4(0.6f, 0.0f, 0.8f, 0.0f)); // turned while held
    physics->SetFrontWallCollision(true);

    physics->Throw(Real3(0.5f, 1.0f, -2.0f), Real3(-6.0f, 3.0f, 1.5f));

    const Real4 q = actor->getGlobalOrientationQuat();
    // q and -q are the same turn.
    const float dot = q.w * made.w + q.x * made.x + q.y * made.y + q.z * made.z;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
    EXPECT_FALSE(actor->readBodyFlag(NX_BF_KINEMATIC));
    ExpectNear(actor->getLinearVelocity(), Real3(-6.0f, 3.0f, 1.5f));
    ExpectNear(actor->getAngularVelocity(), Real3(0.5f, 1.0f, -2.0f));
    EXPECT_TRUE(physics->IsThrown());
    EXPECT_TRUE(physics->GetFrontWallActor()->readActorFlag(NX_AF_DISABLE_COLLISION));

    physics->ResetCurrentBody();
    EXPECT_FALSE(physics->IsThrown()) << "a reset parks the thrown toy";
    EXPECT_TRUE(actor->readBodyFlag(NX_BF_KINEMATIC));
}

INSTANTIATE_TEST_SUITE_P(Toys, PhysicsSceneThrowTest, testing::Values("ball", "cube"));

// The gesture is scaled by the toy's limits: each direction component by the matching maximum speed, and the
// spin by the maximum turn rate twenty times over.
TEST_F(PhysicsSceneControlsTest, AThrowGestureIsScaledByTheToysLimits)
{
    parameters = NxLuaData(
        [](const std::string&, NxLuaData::Entries& out)
        {
            out = {{{"maxLinearVelocity"}, {"-30", "12", "8"}}, {{"maxAngularVelocity"}, {"1", "2", "-3"}}};
            return true;
        });
    parameters.Load("ball");
    physics->ApplyParameters();
    Real3 angular;
    Real3 linear;
    physics->ComputeThrow(Real3(0.5f, -1.0f, 0.25f), 0.1f, &angular, &linear);
    ExpectNear(linear, Real3(-15.0f, -12.0f, 2.0f));
    ExpectNear(angular, Real3(2.0f, 4.0f, -6.0f));
}

struct ControlCase
{
    const char* label;
    bool freeFirst; ///< the body flies before the control (otherwise it is parked)
    std::function<void(PhysicsScene&)> control;
    bool kinematic;
    Real3 linear;
    Real3 angular;
};

void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.label;
}

class PhysicsSceneControlTableTest : public PhysicsSceneFixture, public testing::WithParamInterface<ControlCase>
{
};

// The toys' direct controls of the current body: what each leaves of its motion.
TEST_P(PhysicsSceneControlTableTest, LeavesTheBodyMovingAsTheControlSays)
{
    const ControlCase& c = GetParam();
    PxActor* actor = ActorOf(MakeToy("ball"));
    if (c.freeFirst)
    {
        actor->clearBodyFlag(NX_BF_KINEMATIC);
        actor->setLinearVelocity(Real3(1.0f, 2.0f, 3.0f));
        actor->setAngularVelocity(Real3(0.0f, 4.0f, 0.0f));
    }
    c.control(*physics);
    EXPECT_EQ(actor->readBodyFlag(NX_BF_KINEMATIC), c.kinematic);
    if (!c.kinematic)
    {
        ExpectNear(actor->getLinearVelocity(), c.linear);
        ExpectNear(actor->getAngularVelocity(), c.angular);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PhysicsSceneControlTableTest,
    testing::Values(ControlCase{"VelocitiesFreeAParkedBody", false,
                                [](PhysicsScene& p)
                                { p.SetBodyVelocities(Ogre::Vector3(-2, 1, 0.5f), Ogre::Vector3(0, 0, 3)); },
                                false, Real3(-2.0f, 1.0f, 0.5f), Real3(0.0f, 0.0f, 3.0f)},
                    ControlCase{"LaunchSendsItOffToThePet", false, [](PhysicsScene& p) { p.LaunchBody(); }, false,
                                Real3(10.0f, -1.0f, 0.0f), Real3()},
                    ControlCase{"LaunchForgetsTheSpin", true, [](PhysicsScene& p) { p.LaunchBody(); }, false,
                                Real3(10.0f, -1.0f, 0.0f), Real3()},
                    ControlCase{"PushStopsItFirst", true, [](PhysicsScene& p) { p.PushBody(Ogre::Vector3(0, 0, 1)); },
                                false, Real3(), Real3()},
                    ControlCase{"KinematicHoldsAFlyingBody", true, [](PhysicsScene& p) { p.MakeBodyKinematic(); }, true,
                                Real3(), Real3()}),
    [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.label); });

// A push is the toy's own strength along the direction, on a body that was parked or flying.
TEST_F(PhysicsSceneControlsTest, APushIsTheToysForceAlongTheDirection)
{
    PxActor* actor = ActorOf(MakeToy("ball"));
    const float strength = parameters.GetReal("BallForce");
    ASSERT_GT(strength, 0.0f);
    physics->PushBody(Ogre::Vector3(0.0f, 0.5f, -1.0f));
    const btVector3 force = actor->bullet().getTotalForce(); // waiting for the next step
    EXPECT_NEAR(force.x(), 0.0f, 1e-4f);
    EXPECT_NEAR(force.y(), 0.5f * strength, 1e-3f);
    EXPECT_NEAR(force.z(), -strength, 1e-3f);
}

TEST_F(PhysicsSceneControlsTest, WithoutABodyTheControlsDoNothing)
{
    physics->Throw(Real3(1, 1, 1), Real3(1, 1, 1));
    physics->PushBody(Ogre::Vector3(1, 0, 0));
    physics->LaunchBody();
    physics->MakeBodyKinematic();
    physics->SetBodyVelocities(Ogre::Vector3(1, 0, 0), Ogre::Vector3(1, 0, 0));
    physics->KeepPetInPlayArea();
    EXPECT_FALSE(physics->IsThrown());
    EXPECT_EQ(petNode->getPosition(), Ogre::Vector3(0.0f, -0.9f, 0.6f));
}

struct PlayAreaCase
{
    const char* label;
    const char* toy;
    Ogre::Vector3 at; ///< where the pet stands
    Ogre::Vector3 to; ///< where one frame leaves it
};

void PrintTo(const PlayAreaCase& c, std::ostream* os)
{
    *os << c.label;
}

class PhysicsScenePlayAreaTest : public PhysicsSceneFixture, public testing::WithParamInterface<PlayAreaCase>
{
};

// While a ball is out the pet is kept behind the front and between the side walls, more gently the farther it
// is from x = 3; with another toy it only steps back out of the way once, when the toy comes.
TEST_P(PhysicsScenePlayAreaTest, OneFrameMovesThePetAsTheRuleSays)
{
    if (!HasContent())
        HL_SKIP_UNBUILT() << "needs the sample husky for the pet's bounds";
    const PlayAreaCase& c = GetParam();
    MakeToy(c.toy);
    petNode->setPosition(c.at);
    sceneManager->getRootSceneNode()->_update(true, false);
    const Ogre::AxisAlignedBox box = petNode->_getWorldAABB();
    physics->KeepPetInPlayArea();
    const Ogre::Vector3 p = petNode->getPosition();
    EXPECT_NEAR(p.x, c.to.x, 1e-4f) << "pet box " << box;
    EXPECT_NEAR(p.y, c.to.y, 1e-4f);
    EXPECT_NEAR(p.z, c.to.z, 1e-4f) << "pet box " << box;
}

// factor = 1 - |x - 3| / 15 after the step back, the side step 0.12 x factor.
INSTANTIATE_TEST_SUITE_P(
    Frames, PhysicsScenePlayAreaTest,
    testing::Values(
        PlayAreaCase{"BallPetPastTheFrontStepsBack", "ball", {0.5f, -0.9f, 0.0f}, {0.49f, -0.9f, 0.0f}},
        PlayAreaCase{"BallPetInsideStays", "ball", {-4.0f, -0.9f, 0.0f}, {-4.0f, -0.9f, 0.0f}},
        PlayAreaCase{"BallPetAtTheLeftWallComesIn", "ball", {-3.0f, -0.9f, 5.0f}, {-3.0f, -0.9f, 5.0f - 0.12f * 0.6f}},
        // (The husky's head points to -z: a little less far out, so that the view's side does not hold it too.)
        PlayAreaCase{
            "BallPetAtTheRightWallComesIn", "ball", {-3.0f, -0.9f, -4.5f}, {-3.0f, -0.9f, -4.5f + 0.12f * 0.6f}},
        PlayAreaCase{"BallPetFarBackIsLeft", "ball", {-11.0f, -0.9f, 5.0f}, {-11.0f, -0.9f, 5.0f}},
        PlayAreaCase{"CubePetPastTheFrontMakesWay", "cube", {0.5f, -0.9f, 0.0f}, {-4.5f, -0.9f, 0.0f}}),
    [](const testing::TestParamInfo<PlayAreaCase>& info) { return std::string(info.param.label); });

// The step out of the way comes once per new toy: a pet that walks back to the front later is not sent away
// again.
TEST_F(PhysicsSceneControlsTest, ANewToyMakesThePetStepAsideOnlyOnce)
{
    if (!HasContent())
        HL_SKIP_UNBUILT() << "needs the sample husky for the pet's bounds";
    MakeToy("cube");
    petNode->setPosition(0.5f, -0.9f, 0.0f);
    sceneManager->getRootSceneNode()->_update(true, false);
    physics->KeepPetInPlayArea();
    EXPECT_FALSE(physics->IsJustCreated());
    petNode->setPosition(0.5f, -0.9f, 0.0f);
    sceneManager->getRootSceneNode()->_update(true, false);
    physics->KeepPetInPlayArea();
    EXPECT_NEAR(petNode->getPosition().x, 0.5f, 1e-4f);
}
} // namespace
} // namespace physicstest

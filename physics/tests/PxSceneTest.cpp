/*
 * Exercises PxScene over Bullet. Each test gets a fresh scene with gravity of 9.81 down the y
 * axis, builds actors through Floor and Ball, and steps the scene at a fixed 1/60 s with Run. The
 * Recorder hears contacts only after a test installs it with setUserContactReport, and then only
 * for pairs given flags by setActorPairFlags.
 */
#include "physics/layer/PxScene.h"
#include "physics/layer/PhysicsError.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Counts the start-touch reports and their pairs.
class Recorder : public PxContactReport
{
public:
    // calls counts every report, while lastEvents and names keep only the latest one; names joins
    // the two actors' names with '+' in the pair's order.
    void onContactNotify(PxContactPair& pair, unsigned events) override
    {
        ++calls;
        lastEvents = events;
        names = pair.actors[0]->getName() + "+" + pair.actors[1]->getName();
    }
    int calls = 0;
    unsigned lastEvents = 0;
    std::string names;
};

class PxSceneTest : public testing::Test
{
protected:
    PxActor* Floor()
    {
        PxActorDesc desc;
        // The test below has the ball rest at y 0.25, its radius, which shows the plane still lies
        // through the origin even with a normal of length 2.
        desc.shapes.push_back(PxShapeDesc::Plane(Real3(0, 2, 0), 0)); // not unit length
        desc.name = "floor";
        return scene.createActor(desc);
    }
    PxActor* Ball(float y, const std::string& name = "ball")
    {
        PxActorDesc desc;
        desc.shapes.push_back(PxShapeDesc::Sphere(0.25f));
        desc.dynamic = true;
        desc.mass = 5;
        desc.position = Real3(0, y, 0);
        desc.name = name;
        return scene.createActor(desc);
    }
    void Run(float seconds)
    {
        // Steps while the float sum of elapsed time is below seconds, so Run(2) takes about 120
        // steps of 1/60 s.
        for (float t = 0; t < seconds; t += 1.0f / 60)
            scene.simulate(1.0f / 60);
    }

    PxScene scene{PxSceneDesc{Real3(0, -9.81f, 0), "test"}};
    Recorder report;
};

TEST_F(PxSceneTest, ABallComesToRestOnAPlaneGivenWithALongNormal)
{
    Floor();
    PxActor* ball = Ball(1);
    Run(2);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.25f, 0.03f);
}

TEST_F(PxSceneTest, MoreContactsThanThePoolsHoldAllSettle)
{
    // Balls side by side on the floor: each rests on it, so there are more contacts than the pools keep ready.
    Floor();
    std::vector<PxActor*> balls;
    const int count = PxScene::kContactPoolSize + 40;
    for (int i = 0; i < count; ++i)
    {
        PxActorDesc desc;
        desc.shapes.push_back(PxShapeDesc::Sphere(0.25f));
        desc.dynamic = true;
        desc.mass = 5;
        // Rows of 20 are spaced 0.6 apart, wider than a ball's 0.5 diameter, so no two balls
        // touch; each starts 0.05 above its resting height.
        desc.position = Real3(float(i % 20) * 0.6f, 0.3f, float(i / 20) * 0.6f);
        desc.name = "ball" + std::to_string(i);
        balls.push_back(scene.createActor(desc));
    }
    Run(1);
    for (PxActor* ball : balls)
        EXPECT_NEAR(ball->getGlobalPosition().y, 0.25f, 0.03f) << ball->getName();
}

TEST_F(PxSceneTest, StartTouchIsReportedOnceWhenTheContactBegins)
{
    PxActor* floor = Floor();
    PxActor* ball = Ball(0.6f);
    scene.setUserContactReport(&report);
    scene.setActorPairFlags(*ball, *floor, NX_NOTIFY_ON_START_TOUCH);
    Run(1.5f);
    // The ball stays on the floor after landing, yet only one call is expected: the report fires
    // when touching starts, not on each step the touch lasts.
    EXPECT_EQ(report.calls, 1);
    EXPECT_EQ(report.lastEvents, unsigned(NX_NOTIFY_ON_START_TOUCH));
    EXPECT_GT(scene.getContactCount(*ball, *floor), 0u);
}

TEST_F(PxSceneTest, PairsWithoutFlagsAreNotReported)
{
    Floor();
    Ball(0.6f);
    scene.setUserContactReport(&report);
    Run(1);
    EXPECT_EQ(report.calls, 0);
}

TEST_F(PxSceneTest, DisabledCollisionLetsBodiesThroughUntilCleared)
{
    PxActor* floor = Floor();
    floor->raiseActorFlag(NX_AF_DISABLE_COLLISION);
    PxActor* ball = Ball(1);
    Run(1);
    // Free fall for 1 s from y 1 reaches about 1 - 4.9 = -3.9, well under -1.
    EXPECT_LT(ball->getGlobalPosition().y, -1.0f);

    floor->clearActorFlag(NX_AF_DISABLE_COLLISION);
    ball->setGlobalPosition(Real3(0, 1, 0));
    ball->setLinearVelocity(Real3());
    Run(2);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.25f, 0.03f);
}

TEST_F(PxSceneTest, KinematicBodiesHoldTheirPlaceAndFallAgainWhenCleared)
{
    PxActor* ball = Ball(1);
    ball->raiseBodyFlag(NX_BF_KINEMATIC);
    ball->setLinearVelocity(Real3(5, 0, 0)); // ignored while kinematic
    Run(0.5f);
    EXPECT_FLOAT_EQ(ball->getGlobalPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(ball->getGlobalPosition().x, 0.0f);

    ball->clearBodyFlag(NX_BF_KINEMATIC);
    EXPECT_FLOAT_EQ(ball->getMass(), 5.0f);
    Run(0.5f);
    // With no floor in this test, 0.5 s of free fall takes the ball to about 1 - 1.23 = -0.23.
    EXPECT_LT(ball->getGlobalPosition().y, 0.0f);
}

TEST_F(PxSceneTest, AKinematicBodyPushesADynamicOne)
{
    Floor();
    PxActor* pusher = Ball(0.25f, "pusher");
    pusher->raiseBodyFlag(NX_BF_KINEMATIC);
    PxActor* ball = Ball(0.25f);
    ball->setGlobalPosition(Real3(0.6f, 0.25f, 0));
    for (int i = 0; i < 60; ++i)
    {
        // The pusher moves 0.02 per step and reaches x 1.18 at the last step; the ball, whose
        // centre starts 0.6 away, must be shoved ahead past 1.3.
        pusher->setGlobalPosition(Real3(i * 0.02f, 0.25f, 0));
        scene.simulate(1.0f / 60);
    }
    EXPECT_GT(ball->getGlobalPosition().x, 1.3f);
}

TEST_F(PxSceneTest, MaterialChangesReachTheBodies)
{
    PxActor* ball = Ball(1);
    // The existing ball's Bullet body shows the new values at once, so changes to material 0 must
    // reach actors that were made before the change.
    scene.getMaterialFromIndex(0).setRestitution(0.75f);
    scene.getMaterialFromIndex(0).setDynamicFriction(0.3f);
    EXPECT_FLOAT_EQ(ball->bullet().getRestitution(), 0.75f);
    EXPECT_FLOAT_EQ(ball->bullet().getFriction(), 0.3f);
}

TEST_F(PxSceneTest, ReleasingAnActorDropsItsPairsAndJoints)
{
    PxActor* floor = Floor();
    PxActor* ball = Ball(1);
    PxActor* other = Ball(2, "other");
    scene.setActorPairFlags(*ball, *floor, NX_NOTIFY_ON_START_TOUCH);
    scene.createJoint(PxJointDesc{ball, other, Real3(0, 1.5f, 0)});
    scene.releaseActor(ball);
    EXPECT_EQ(scene.getActors().size(), 2u);
    EXPECT_EQ(scene.findActor("ball"), nullptr);
    EXPECT_EQ(scene.bulletWorld().getNumConstraints(), 0);
    Run(0.2f); // no dangling pair or joint
}

TEST_F(PxSceneTest, InvalidDescriptionsAreRefused)
{
    PxActorDesc empty;
    // An actor with no shapes, a dynamic plane and a box with a zero extent are each refused, and
    // none of them leaves an actor in the scene.
    EXPECT_THROW(scene.createActor(empty), PhysicsError);
    PxActorDesc plane;
    plane.dynamic = true;
    plane.mass = 1;
    plane.shapes.push_back(PxShapeDesc::Plane(Real3(0, 1, 0), 0));
    EXPECT_THROW(scene.createActor(plane), PhysicsError);
    PxActorDesc box;
    box.shapes.push_back(PxShapeDesc::Box(Real3(1, 0, 1)));
    EXPECT_THROW(scene.createActor(box), PhysicsError);
    EXPECT_TRUE(scene.getActors().empty());
}
} // namespace

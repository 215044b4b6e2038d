#include "physics/rope/NxRope.h"

#include "physics/layer/PxActor.h"
#include "physics/layer/PxJoint.h"
#include "physics/layer/PxScene.h"
#include "physics/tests/PhysicsSceneFixture.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <OgreMaterialManager.h>

#include <functional>
#include <ostream>
#include <set>

namespace physicstest
{
namespace
{
constexpr float kPi = 3.1415927f;

/// A fresh rope made by the physics world's factory: 15 kinematic nodes standing up from (0, 0, 5).
class NxRopeJointTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        for (const char* name : {"Rope1", "Rope2"})
            Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
        physics->Links().makeRope = [](PxScene* s, OGRE3DRenderSystem* r, Ogre::SceneManager* m)
        {
            auto made = std::make_unique<NxRope>(s, r);
            made->SetSceneManager(m);
            return std::unique_ptr<NxBody>(std::move(made));
        };
        rope = dynamic_cast<NxRope*>(physics->CreateBody(kBodyRope, "toy", "rope"));
        ASSERT_NE(rope, nullptr);
    }
    PxActor* Node(int i) const { return rope->GetNodeActors()[static_cast<std::size_t>(i)]; }

    NxRope* rope = nullptr;
};

void ExpectNear(const btVector3& actual, const Real3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x(), expected.x, tolerance);
    EXPECT_NEAR(actual.y(), expected.y, tolerance);
    EXPECT_NEAR(actual.z(), expected.z, tolerance);
}

// Each joint ties one node to the next where the first capsule ends and the next begins, and lets the pair
// twist a tenth of a half turn either way about the rope and bend three tenths of one.
TEST_F(NxRopeJointTest, EachJointLinksNeighboursAtTheirMeetingPointWithinItsLimits)
{
    ASSERT_EQ(rope->GetJoints().size(), 14u);
    for (int i = 0; i < 14; ++i)
    {
        SCOPED_TRACE(i);
        PxJoint* joint = rope->GetJoints()[static_cast<std::size_t>(i)];
        EXPECT_EQ(joint->getActor0(), Node(i));
        EXPECT_EQ(joint->getActor1(), Node(i + 1));
        auto* limited = dynamic_cast<btGeneric6DofSpring2Constraint*>(&joint->bullet());
        ASSERT_NE(limited, nullptr) << "a limited, sprung joint";
        const Real3 meeting(0.0f, 0.14f * (i + 1), 5.0f);
        ExpectNear(Node(i)->bullet().getWorldTransform() * limited->getFrameOffsetA().getOrigin(), meeting);
        ExpectNear(Node(i + 1)->bullet().getWorldTransform() * limited->getFrameOffsetB().getOrigin(), meeting);
        btVector3 low;
        btVector3 high;
        limited->getAngularLowerLimit(low);
        limited->getAngularUpperLimit(high);
        ExpectNear(low, Real3(-0.3f * kPi, -0.1f * kPi, -0.3f * kPi));
        ExpectNear(high, Real3(0.3f * kPi, 0.1f * kPi, 0.3f * kPi));
        for (int axis = 3; axis < 6; ++axis)
            EXPECT_TRUE(limited->getRotationalLimitMotor(axis - 3)->m_enableSpring) << "axis " << axis;
    }
}

struct NudgeCase
{
    const char* label;
    int select;
    std::function<void(NxRope&)> act;
    std::set<int> nudged; ///< the nodes that get the small upward push
};

void PrintTo(const NudgeCase& c, std::ostream* os)
{
    *os << c.label;
}

class NxRopeNudgeTest : public NxRopeJointTest, public testing::WithParamInterface<NudgeCase>
{
};

// A small upward push reaches exactly the nodes the move or the key names, and no other node.
TEST_P(NxRopeNudgeTest, PushesOnlyTheNamedNodes)
{
    const NudgeCase& c = GetParam();
    rope->SelectNode(c.select);
    c.act(*rope);
    for (int i = 0; i < rope->GetNodeCount(); ++i)
    {
        SCOPED_TRACE(i);
        const Real3 expected = c.nudged.count(i) ? Real3(0.0f, 0.2f, 0.0f) : Real3();
        ExpectNear(Node(i)->bullet().getTotalForce(), expected); // the force waiting for the next step
    }
}

void MoveTo(NxRope& r)
{
    r.SetGlobalPosition(1.0f, 0.5f, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Nudges, NxRopeNudgeTest,
    testing::Values(NudgeCase{"MovingAMiddleNodeNudgesBothNeighbours", 5, MoveTo, {4, 6}},
                    NudgeCase{"MovingTheFirstNodeNudgesTheSecond", 0, MoveTo, {1}},
                    NudgeCase{"MovingTheLastNodeNudgesTheOneBefore", 14, MoveTo, {13}},
                    NudgeCase{"KeyALetsTheSelectedGoWithANudge", 4, [](NxRope& r) { r.Command('A', 'A'); }, {4}},
                    NudgeCase{"KeyMNudgesTheSelectedAndLetsAllGo", 4, [](NxRope& r) { r.Command('M', 'M'); }, {4}}),
    [](const testing::TestParamInfo<NudgeCase>& info) { return std::string(info.param.label); });

// The moved node itself is held where it was put while its neighbours follow freely.
TEST_F(NxRopeJointTest, AMovedNodeIsHeldAtTheTargetAndItsNeighboursHangFree)
{
    rope->SelectNode(5);
    rope->SetGlobalPosition(1.0f, 0.5f, 0.2f);
    EXPECT_TRUE(Node(5)->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_EQ(Node(5)->getGlobalPosition(), Real3(1.0f, 0.5f, 0.2f));
    for (int i : {4, 6})
        EXPECT_FALSE(Node(i)->readBodyFlag(NX_BF_KINEMATIC)) << i;
}
} // namespace
} // namespace physicstest

/*
 * Tests CCDSolver on skeletons built by the fixture. A parameterised test places a line skeleton
 * under a moved and pitched node and solves towards targets given in the node's frame. Per case,
 * it checks for finite results, for reaching within 0.05, or for stretching towards the target.
 * Edge tests check which bones a chain length lets the solver turn, and that ApplyJointLimits
 * clamps only the limited upper arm. A second parameterised test checks each limit case and the
 * orientation written back.
 */
#include "presentation/ik/CCDSolver.h"

#include "presentation/ik/BoneSpace.h"
#include "presentation/ik/tests/IkFixture.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreSceneNode.h>

#include <cmath>

namespace
{
struct ChainCase
{
    const char* name;
    Ogre::Vector3 target;
    enum Expect
    {
        Reach,     // within tolerance
        Stretch,   // out of reach: the chain stretches towards it
        FiniteOnly // collinear: a descent step has no direction, so the chain may stay; it must stay finite
    } expect;
};

class CCDSolverTest : public iktest::IkFixture, public testing::WithParamInterface<ChainCase>
{
};

class CCDSolverEdgeTest : public iktest::IkFixture
{
};

TEST_P(CCDSolverTest, ReachesWhatIsInReachAndStaysFiniteElsewhere)
{
    const ChainCase& c = GetParam();
    // Each case gets its own skeleton name, since skeleton resource names must be unique.
    Ogre::SkeletonPtr skeleton = MakeSkeleton(std::string("line_") + c.name, Line());
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
    // The node is moved and pitched so that world and skeleton space differ for the solver.
    node->setPosition(1, 2, 3);
    node->pitch(Ogre::Degree(-40));
    node->_update(true, true);
    // Brings the derived bone positions up to date before the solver reads them.
    skeleton->getBone("root")->_update(true, true);

    Ossel::CCDSolver solver(scene);
    solver.SetChainLength(4); // the tip (a leaf, skipped) and the three bones above it
    // The case's target is in the node's frame: world = node position + node orientation * target.
    const Ogre::Vector3 target = node->_getDerivedPosition() + node->_getDerivedOrientation() * c.target;
    EXPECT_TRUE(solver.Solve(target, node, skeleton->getBone("tip")));

    for (const char* bone : {"b1", "b2", "b3", "tip"})
        EXPECT_TRUE(iktest::Finite(skeleton->getBone(bone)->getOrientation())) << bone;
    const Ogre::Vector3 reached = Ossel::BoneWorldPosition(node, skeleton->getBone("tip"));
    EXPECT_TRUE(std::isfinite(reached.x) && std::isfinite(reached.y) && std::isfinite(reached.z));
    const Ogre::Vector3 base = Ossel::BoneWorldPosition(node, skeleton->getBone("b1"));
    if (c.expect == ChainCase::Reach)
        EXPECT_LT(reached.distance(target), 0.05f) << c.name;
    if (c.expect == ChainCase::Stretch)
    {
        // Stretching means the tip ends more than 2.95 from b1 and nearly in the target's
        // direction; a dot above 0.99 is within about 8.1 degrees.
        EXPECT_GT(reached.distance(base), 2.95f);
        EXPECT_GT((reached - base).normalisedCopy().dotProduct((target - base).normalisedCopy()), 0.99f);
    }
}

// Each case's name becomes the test's name suffix, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Targets, CCDSolverTest,
                         testing::Values(ChainCase{"bent", Ogre::Vector3(1.5f, 1.5f, 0), ChainCase::Reach},
                                         ChainCase{"aroundTheCorner", Ogre::Vector3(-0.5f, 1.2f, 1.0f),
                                                   ChainCase::Reach},
                                         ChainCase{"collinearShort", Ogre::Vector3(2, 0, 0), ChainCase::FiniteOnly},
                                         ChainCase{"collinearBehind", Ogre::Vector3(-2, 0, 0), ChainCase::FiniteOnly},
                                         ChainCase{"collinearFar", Ogre::Vector3(6, 0, 0), ChainCase::Stretch},
                                         ChainCase{"farAway", Ogre::Vector3(-4, 5, 2), ChainCase::Stretch}),
                         [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

TEST_F(CCDSolverEdgeTest, CcdSpendsAStepOnALeafAndNeverTurnsTheRoot)
{
    Ogre::SkeletonPtr skeleton = MakeSkeleton("line_steps", Line());
    Ossel::CCDSolver solver(scene);
    solver.SetChainLength(2); // the tip and b3
    // A null node makes the target a skeleton-space point; only b3 turns, while b2 keeps its
    // identity.
    solver.Solve(Ogre::Vector3(2, 1, 0), nullptr, skeleton->getBone("tip"));
    EXPECT_NE(skeleton->getBone("b3")->getOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(skeleton->getBone("b2")->getOrientation(), Ogre::Quaternion::IDENTITY);

    solver.SetChainLength(10); // longer than the chain: the walk ends below the root
    solver.Solve(Ogre::Vector3(0, 2, 0), nullptr, skeleton->getBone("tip"));
    // Even an overlong chain leaves the root unturned.
    EXPECT_EQ(skeleton->getBone("root")->getOrientation(), Ogre::Quaternion::IDENTITY);
}

TEST_F(CCDSolverEdgeTest, JointLimitsClampOnlyLimitedBones)
{
    Ogre::SkeletonPtr skeleton = MakeSkeleton("arm", {{"root", "", Ogre::Vector3::ZERO},
                                                      {"Bip02 R UpperArm", "root", Ogre::Vector3(0, 1, 0)},
                                                      {"Bip02 R Forearm", "Bip02 R UpperArm", Ogre::Vector3(0, 1, 0)}});
    Ossel::CCDSolver solver(scene);
    Ogre::Bone* arm = skeleton->getBone("Bip02 R UpperArm");
    // ApplyJointLimits returns the clamped Euler angles in degrees. From the identity pose, y = 0
    // is pulled down to -15 and z = 0 is pushed up to 45.
    const Ogre::Vector3 clamped = solver.ApplyJointLimits(arm);
    EXPECT_NEAR(clamped.x, 0.f, 1e-4f);
    EXPECT_NEAR(clamped.y, -15.f, 1e-4f);
    EXPECT_NEAR(clamped.z, 45.f, 1e-4f);
    // The orientation written back gives the same angles again.
    EXPECT_NEAR(solver.ApplyJointLimits(arm).distance(clamped), 0.f, 1e-3f);

    Ogre::Bone* forearm = skeleton->getBone("Bip02 R Forearm");
    forearm->setOrientation(Ogre::Quaternion(Ogre::Degree(170), Ogre::Vector3::UNIT_Z));
    // A bone without limits returns a zero vector and keeps its orientation exactly, even at 170
    // degrees.
    EXPECT_EQ(solver.ApplyJointLimits(forearm), Ogre::Vector3::ZERO);
    EXPECT_EQ(forearm->getOrientation(), Ogre::Quaternion(Ogre::Degree(170), Ogre::Vector3::UNIT_Z));

    // Straight up in Y (the gimbal case) stays finite.
    arm->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    const Ogre::Vector3 gimbal = solver.ApplyJointLimits(arm);
    EXPECT_TRUE(std::isfinite(gimbal.x) && std::isfinite(gimbal.y) && std::isfinite(gimbal.z));
    EXPECT_TRUE(iktest::Finite(arm->getOrientation()));
}
/// Euler angles in degrees (about X, then Y, then Z) put on the limited arm, and what the limits make of them.
struct LimitCase
{
    const char* name;
    Ogre::Vector3 given;
    Ogre::Vector3 limited;
};

class CCDSolverLimitTest : public iktest::IkFixture, public testing::WithParamInterface<LimitCase>
{
};

// Turns about X first, then Y, then Z, matching the XYZ order of the given angles.
Ogre::Quaternion FromDegrees(const Ogre::Vector3& d)
{
    return Ogre::Quaternion(Ogre::Degree(d.z), Ogre::Vector3::UNIT_Z) *
           Ogre::Quaternion(Ogre::Degree(d.y), Ogre::Vector3::UNIT_Y) *
           Ogre::Quaternion(Ogre::Degree(d.x), Ogre::Vector3::UNIT_X);
}

TEST_P(CCDSolverLimitTest, EachAngleIsHeldToItsRangeAndWrittenBack)
{
    const LimitCase& c = GetParam();
    Ogre::SkeletonPtr skeleton =
        MakeSkeleton(std::string("limits_") + c.name,
                     {{"root", "", Ogre::Vector3::ZERO}, {"Bip02 R UpperArm", "root", Ogre::Vector3(0, 1, 0)}});
    Ogre::Bone* arm = skeleton->getBone("Bip02 R UpperArm");
    arm->setOrientation(FromDegrees(c.given));
    Ossel::CCDSolver solver(scene);
    // The angles are compared within 0.01 degree, looser than the 1e-5 tolerance on the
    // written-back quaternion.
    const Ogre::Vector3 limited = solver.ApplyJointLimits(arm);
    EXPECT_NEAR(limited.x, c.limited.x, 1e-2f);
    EXPECT_NEAR(limited.y, c.limited.y, 1e-2f);
    EXPECT_NEAR(limited.z, c.limited.z, 1e-2f);
    // The same turn (a quaternion and its negative are one turn).
    EXPECT_NEAR(std::abs(arm->getOrientation().Dot(FromDegrees(c.limited))), 1.f, 1e-5f)
        << arm->getOrientation() << " / " << FromDegrees(c.limited);
}

// Read together, the cases hold y at or below -15 while -89.9 is kept, hold z between 45 and 90,
// and leave x alone at ±170. A value outside its range goes to the bound it passed, as allOutside
// turns (0, 40, 150) into (0, -15, 90).
INSTANTIATE_TEST_SUITE_P(Angles, CCDSolverLimitTest,
                         testing::Values(LimitCase{"inside", {30, -45, 60}, {30, -45, 60}},
                                         LimitCase{"xNearlyRound", {170, -20, 50}, {170, -20, 50}},
                                         LimitCase{"xNearlyRoundTheOtherWay", {-170, -80, 85}, {-170, -80, 85}},
                                         LimitCase{"yAboveItsTop", {10, 10, 60}, {10, -15, 60}},
                                         LimitCase{"yAtItsFoot", {0, -89.9f, 60}, {0, -89.9f, 60}},
                                         LimitCase{"zAboveItsTop", {20, -30, 120}, {20, -30, 90}},
                                         LimitCase{"zBelowItsFoot", {20, -30, 10}, {20, -30, 45}},
                                         LimitCase{"zNegative", {-40, -60, -30}, {-40, -60, 45}},
                                         LimitCase{"allOutside", {0, 40, 150}, {0, -15, 90}}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

} // namespace

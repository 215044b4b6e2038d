/*
 * Checks TwoBoneSolver on the Limb skeleton. Targets are given in the frame of a moved and yawed
 * node and turned into world points. Reachable ones must be hit within 1e-3 and report kSolved,
 * and unreachable ones must report kNotSolved with the limb pointing at the target. Every case
 * checks finite orientations and unchanged unit bone lengths. An edge test puts the target on the
 * upper joint itself.
 */
#include "presentation/ik/TwoBoneSolver.h"

#include "presentation/ik/BoneSpace.h"
#include "presentation/ik/tests/IkFixture.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreSceneNode.h>

#include <cmath>

namespace
{
// Target is in the node's frame with upper at its origin, and two unit bones reach 2: (1.2, 0.8,
// 0) is about 1.44 away and reachable, (0, 2, 0) is exactly 2, and (2, 3, -4) is about 5.39 and
// out of reach.
struct LimbCase
{
    const char* name;
    Ogre::Vector3 target;
    bool reachable;
};

class TwoBoneSolverTest : public iktest::IkFixture, public testing::WithParamInterface<LimbCase>
{
};

class TwoBoneSolverEdgeTest : public iktest::IkFixture
{
};

TEST_P(TwoBoneSolverTest, ReachesWhatIsInReachAndStaysFiniteElsewhere)
{
    const LimbCase& c = GetParam();
    Ogre::SkeletonPtr skeleton = MakeSkeleton(std::string("limb_") + c.name, Limb());
    Ogre::Bone* upper = skeleton->getBone("upper");
    Ogre::Bone* middle = skeleton->getBone("middle");
    Ogre::Bone* end = skeleton->getBone("end");
    // The skeleton has no entity, so the solver learns the world frame only through SetNode.
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
    node->setPosition(0.5f, -1, 2);
    node->yaw(Ogre::Degree(70)); // a turned pet: the solver must work in world space
    // Node and bones are updated first so their derived transforms are current before the solver
    // reads them.
    node->_update(true, true);
    skeleton->getBone("root")->_update(true, true);

    Ossel::TwoBoneSolver solver(scene);
    solver.SetNode(node);
    // Local to world: the node's position plus its orientation applied to the local offset.
    const Ogre::Vector3 target = node->_getDerivedPosition() + node->_getDerivedOrientation() * c.target;
    // Solve is expected to return true even for unreachable targets; only ResultText tells the two
    // outcomes apart.
    EXPECT_TRUE(solver.Solve(target, upper, middle, end));

    for (Ogre::Bone* bone : {upper, middle, end})
        EXPECT_TRUE(iktest::Finite(bone->getOrientation())) << bone->getName();
    const Ogre::Vector3 reached = Ossel::BoneWorldPosition(node, end);
    EXPECT_TRUE(std::isfinite(reached.x) && std::isfinite(reached.y) && std::isfinite(reached.z));
    if (c.reachable)
    {
        EXPECT_EQ(solver.ResultText(), Ossel::TwoBoneSolver::kSolved);
        EXPECT_LT(reached.distance(target), 1e-3f) << c.name;
    }
    else
    {
        EXPECT_EQ(solver.ResultText(), Ossel::TwoBoneSolver::kNotSolved);
        // The limb still points at the target, as far as it goes.
        const Ogre::Vector3 u = Ossel::BoneWorldPosition(node, upper);
        // A dot product near 1 of the unit directions from upper to end and from upper to target
        // means the stretched limb lines up with the target.
        EXPECT_NEAR((reached - u).normalisedCopy().dotProduct((target - u).normalisedCopy()), 1.f, 1e-3f);
    }
    // The bones keep their lengths.
    EXPECT_NEAR(Ossel::BoneWorldPosition(node, middle).distance(Ossel::BoneWorldPosition(node, upper)), 1.f, 1e-4f);
    EXPECT_NEAR(Ossel::BoneWorldPosition(node, end).distance(Ossel::BoneWorldPosition(node, middle)), 1.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Targets, TwoBoneSolverTest,
                         testing::Values(LimbCase{"bentForward", Ogre::Vector3(1.2f, 0.8f, 0), true},
                                         LimbCase{"sideways", Ogre::Vector3(0.3f, -0.4f, 1.1f), true},
                                         LimbCase{"fullStretch", Ogre::Vector3(0, 2, 0), true},
                                         LimbCase{"collinearBehind", Ogre::Vector3(-1.5f, 0, 0), true},
                                         LimbCase{"collinearAhead", Ogre::Vector3(1.5f, 0, 0), true},
                                         LimbCase{"farOnTheLine", Ogre::Vector3(5, 0, 0), false},
                                         LimbCase{"farAway", Ogre::Vector3(2, 3, -4), false}),
                         [](const testing::TestParamInfo<LimbCase>& info) { return info.param.name; });

// No node is set, and the check uses the end bone's skeleton-space position; a target at the
// origin is where upper sits, distance 0, so end must fold back onto it.
TEST_F(TwoBoneSolverEdgeTest, ATargetOnTheUpperJointFoldsTheLimbWithoutNaN)
{
    Ogre::SkeletonPtr skeleton = MakeSkeleton("limb_folded", Limb());
    Ossel::TwoBoneSolver solver(scene);
    solver.Solve(Ogre::Vector3::ZERO, skeleton->getBone("upper"), skeleton->getBone("middle"),
                 skeleton->getBone("end"));
    for (const char* bone : {"upper", "middle", "end"})
        EXPECT_TRUE(iktest::Finite(skeleton->getBone(bone)->getOrientation())) << bone;
    EXPECT_LT(skeleton->getBone("end")->_getDerivedPosition().length(), 1e-3f);
}
} // namespace

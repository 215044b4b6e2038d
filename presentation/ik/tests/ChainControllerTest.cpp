/*
 * Tests ChainController and BlendMaskController on a fixture entity with a five-bone tail. One
 * test checks that a manual chain is masked out of the active animation and put under manual
 * control. Another checks that activating places a target at the end bone, registers the chain and
 * draws one line section, and that a CCDSolver then moves the end onto a nearby goal. The
 * remaining tests cover where the target goes when a controller ends, with and without a
 * TargetSpherePool, and how BlendMaskController sets up and moves its target.
 */
#include "presentation/ik/ChainController.h"

#include "presentation/ik/BlendMaskController.h"
#include "presentation/ik/BoneChain.h"
#include "presentation/ik/BoneSpace.h"
#include "presentation/ik/CCDSolver.h"
#include "presentation/ik/ChainRegistry.h"
#include "presentation/ik/DebugLine.h"
#include "presentation/ik/TargetSphere.h"
#include "presentation/ik/TargetSpherePool.h"
#include "presentation/ik/tests/IkFixture.h"

#include <OGRE/OgreAnimationState.h>
#include <OGRE/OgreBone.h>
#include <OGRE/OgreManualObject.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>

namespace
{
class ChainControllerTest : public iktest::IkFixture
{
protected:
    /// A tail like the husky's: pelvis - Tail - Tail1 - Tail2 - Tail3, and the animation "c_Stand".
    Ogre::Entity* Tail()
    {
        // Each tail bone sits 0.1 up and 0.1 along z from its parent.
        return MakeEntity("tailed", {{"Bip02 Pelvis", "", Ogre::Vector3::ZERO},
                                     {"Bip02 Tail", "Bip02 Pelvis", Ogre::Vector3(0, 0.1f, 0.1f)},
                                     {"Bip02 Tail1", "Bip02 Tail", Ogre::Vector3(0, 0.1f, 0.1f)},
                                     {"Bip02 Tail2", "Bip02 Tail1", Ogre::Vector3(0, 0.1f, 0.1f)},
                                     {"Bip02 Tail3", "Bip02 Tail2", Ogre::Vector3(0, 0.1f, 0.1f)}});
    }
    Ogre::Bone* Bone(Ogre::Entity* e, const char* name) { return e->getSkeleton()->getBone(name); }
};

TEST_F(ChainControllerTest, ManualChainLeavesTheMaskAndComesBack)
{
    Ogre::Entity* e = Tail();
    Ossel::ChainController controller(scene, e->getParentSceneNode(), e, e->getSkeleton(), Bone(e, "Bip02 Tail3"));
    // Before any animation state is enabled, the controller reports this placeholder name.
    EXPECT_EQ(controller.GetActiveAnimationName(), "No_Active_Animation");
    controller.Activate(4); // two bones
    e->getAnimationState("c_Stand")->setEnabled(true);
    EXPECT_EQ(controller.GetActiveAnimationName(), "c_Stand");

    controller.SetChainManual(true);
    Ogre::AnimationState* stand = e->getAnimationState("c_Stand");
    ASSERT_TRUE(stand->hasBlendMask());
    // Chained bones get mask weight 0, so the animation leaves them to manual control; the others
    // keep weight 1.
    const std::pair<const char*, bool> inChain[] = {
        {"Bip02 Tail3", true}, {"Bip02 Tail2", true}, {"Bip02 Tail1", false}, {"Bip02 Pelvis", false}};
    for (const auto& [name, chained] : inChain)
    {
        EXPECT_EQ(stand->getBlendMaskEntry(Bone(e, name)->getHandle()), chained ? 0.f : 1.f) << name;
        EXPECT_EQ(Bone(e, name)->isManuallyControlled(), chained) << name;
    }
    // Turning manual off restores weight 1 and automatic control on every listed bone.
    controller.SetChainManual(false);
    for (const auto& [name, chained] : inChain)
    {
        EXPECT_EQ(stand->getBlendMaskEntry(Bone(e, name)->getHandle()), 1.f) << name;
        EXPECT_FALSE(Bone(e, name)->isManuallyControlled()) << name;
    }

    // A chain longer than the skeleton stops at the root.
    controller.Chain()->SetLength(9);
    controller.SetChainManual(true);
    // Pelvis is the root, so its manual control shows the walk went all the way up.
    EXPECT_TRUE(Bone(e, "Bip02 Pelvis")->isManuallyControlled());
}

TEST_F(ChainControllerTest, TargetLineAndSolverFollowTheEndBone)
{
    Ogre::Entity* e = Tail();
    e->getParentSceneNode()->setPosition(0, 1, 0);
    Ogre::Bone* end = Bone(e, "Bip02 Tail3");
    Ossel::ChainController controller(scene, e->getParentSceneNode(), e, e->getSkeleton(), end);
    EXPECT_EQ(controller.Target(), nullptr);
    controller.AlignTarget(); // without a target: nothing
    // Counted first, since the registry is a singleton that other tests may already have filled.
    const size_t chains = Ossel::ChainRegistry::Instance().Count();
    controller.Activate(0);
    EXPECT_EQ(Ossel::ChainRegistry::Instance().Count(), chains + 1);
    ASSERT_NE(controller.Target(), nullptr);
    const Ogre::Vector3 endAt = Ossel::BoneWorldPosition(e->getParentSceneNode(), end);
    // The node sits at (0, 1, 0), so a match shows the target was placed in world terms.
    EXPECT_TRUE(controller.Target()->Node()->getPosition().positionEquals(endAt));
    EXPECT_TRUE(scene->hasEntity(controller.Target()->Node()->getName() + "_TargetSphere"));
    // The marker sphere (radius 100) stands 0.05 round the goal.
    EXPECT_EQ(controller.Target()->Node()->getScale(), Ogre::Vector3(0.0005f));

    controller.frameRenderingQueued(Ogre::FrameEvent());
    // One queued frame draws the target line as a single section.
    EXPECT_EQ(controller.Line()->Object()->getSections().size(), 1u);

    // The solver moves the tail's end onto a target within its reach.
    const Ogre::Vector3 goal = endAt + Ogre::Vector3(0.05f, 0, -0.05f);
    controller.Target()->Node()->setPosition(goal);
    Ossel::CCDSolver solver(scene);
    controller.SolveWith(solver);
    // The solver takes its chain length from the controller, and preset 0 gives 3.
    EXPECT_EQ(solver.ChainLength(), 3);
    EXPECT_LT(Ossel::BoneWorldPosition(e->getParentSceneNode(), end).distance(goal), 0.01f);

    controller.SetTargetVisible(false);
    EXPECT_FALSE(controller.Target()->Entity()->isVisible());
    EXPECT_FALSE(controller.Shown());
}

TEST_F(ChainControllerTest, TheTargetGoesBackToThePoolOrAway)
{
    Ogre::Entity* e = Tail();
    // This baseline already counts the tail entity itself.
    const size_t entities = scene->getMovableObjects("Entity").size();
    {
        Ossel::ChainController controller(scene, e->getParentSceneNode(), e, e->getSkeleton(), Bone(e, "Bip02 Tail3"));
        controller.Activate(0);
    }
    // With no pool, the controller's target sphere is destroyed, and no manual object such as the
    // line is left.
    EXPECT_EQ(scene->getMovableObjects("Entity").size(), entities);
    EXPECT_EQ(scene->getMovableObjects("ManualObject").size(), 0u);

    Ossel::TargetSpherePool pool(scene);
    EXPECT_EQ(Ossel::TargetSpherePool::Instance(), &pool);
    pool.Fill();
    EXPECT_EQ(pool.Count(), 20u);
    auto taken = pool.Take();
    EXPECT_EQ(pool.Count(), 19u);
    // Back to 20 spheres.
    pool.Return(std::move(taken));
    {
        Ossel::ChainController controller(scene, e->getParentSceneNode(), e, e->getSkeleton(), Bone(e, "Bip02 Tail3"));
        controller.Activate(0);
    }
    // 21, not 20: the ended controller's target joined the pool's 20 spheres instead of being
    // destroyed.
    EXPECT_EQ(pool.Count(), 21u);
    pool.Clear();
    // Clearing destroys every pooled sphere, so the entity count returns to the baseline.
    EXPECT_EQ(scene->getMovableObjects("Entity").size(), entities);
}

TEST_F(ChainControllerTest, BlendMaskControllerPutsTheTailUnderControl)
{
    Ogre::Entity* e = Tail();
    // The host is a singleton; Release at the end leaves it empty for later tests.
    BlendMaskController& host = BlendMaskController::Instance();
    host.SetUp(scene, e->getParentSceneNode(), e);
    ASSERT_NE(host.Controller(), nullptr);
    // For this tail the host picks Tail2, one short of the tip, with preset 3, whose length is 3.
    EXPECT_EQ(host.Controller()->EndBone()->getName(), "Bip02 Tail2");
    EXPECT_EQ(host.Controller()->Preset(), 3);
    EXPECT_EQ(host.Controller()->Chain()->Length(), 3);
    EXPECT_EQ(host.PresetOf("Bip02 R Toe0"), 2);
    EXPECT_EQ(host.PresetOf("Bip02 Head"), 0);
    EXPECT_EQ(host.AnimationName(), "c_Stand");
    Ogre::AnimationState* stand = e->getAnimationState("c_Stand");
    EXPECT_TRUE(stand->getEnabled());
    EXPECT_TRUE(stand->getLoop());
    EXPECT_TRUE(stand->hasBlendMask());
    // The target is turned to the end bone's frame within 0.01 degree.
    EXPECT_TRUE(host.Controller()->Target()->Node()->getOrientation().equals(
        Ossel::BoneFrameOrientation(e->getParentSceneNode(), Bone(e, "Bip02 Tail2")), Ogre::Degree(0.01f)));

    const Ogre::Vector3 start = host.Controller()->Target()->Node()->getPosition();
    host.MoveTarget('A', Ogre::Vector3(0, 0.2f, 0));
    host.MoveTarget('B', Ogre::Vector3::ZERO);
    // After 'A' with (0, 0.2, 0) the offset is that vector, 'B' with zero adds 0.1 in x, and 'C'
    // with zero takes it away again.
    EXPECT_TRUE(host.TargetOffset().positionEquals(Ogre::Vector3(0.1f, 0.2f, 0)));
    host.MoveTarget('C', Ogre::Vector3::ZERO);
    EXPECT_TRUE(host.TargetOffset().positionEquals(Ogre::Vector3(0, 0.2f, 0)));
    // Each command moves the target by the whole offset.
    EXPECT_TRUE(host.Controller()->Target()->Node()->getPosition().positionEquals(
        start + Ogre::Vector3(0, 0.2f, 0) + Ogre::Vector3(0.1f, 0.2f, 0) + Ogre::Vector3(0, 0.2f, 0)));
    host.Release();
    // Release drops the controller.
    EXPECT_EQ(host.Controller(), nullptr);
}
} // namespace

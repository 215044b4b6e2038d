/*
 * Checks the pet's proxy actors against the husky's skeleton. After a frame each part must sit at
 * its bone's world point, whether the pet node is moved, rotated, scaled or animated. A ball must
 * park every part at kProxyParking, and the parts must come in a fixed order of bone names with
 * the shapes and sizes listed. Every test is skipped after the fixture is built when the sample
 * content is missing.
 */
#include "physics/layer/PxActor.h"
#include "physics/tests/PhysicsSceneFixture.h"
#include "testsupport/BuildOutputs.h"

#include <OgreAnimationState.h>
#include <OgreBone.h>
#include <OgreSkeletonInstance.h>

#include <iterator>
#include <ostream>

namespace physicstest
{
namespace
{
// One pose of the pet node; what names the case in gtest's output.
struct PoseCase
{
    const char* what;
    Ogre::Vector3 position;
    Ogre::Degree yaw;
    float scale;
};

void PrintTo(const PoseCase& c, std::ostream* os)
{
    *os << c.what;
}

class PhysicsSceneProxyTest : public PhysicsSceneFixture, public testing::WithParamInterface<PoseCase>
{
protected:
    // The skip comes after the base SetUp, so the fixture is still fully built and torn down.
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        if (!HasContent())
            HL_SKIP_UNBUILT() << "the sample content is not built yet";
    }
    /// Where a part must be: the bone's point in the pet's model space, carried by the pet node's pose.
    Ogre::Vector3 Expected(const char* bone) const
    {
        // The bone's derived position is in the pet's model space. It is scaled, rotated and then
        // offset by the node's derived pose. For the "scaled" case, a bone at (0, 1, 0) with the
        // node at (-2, -0.9, 0) and scale 2 gives (-2, 1.1, 0).
        const Ogre::Vector3 local = pet->getSkeleton()->getBone(bone)->_getDerivedPosition();
        return petNode->_getDerivedPosition() +
               petNode->_getDerivedOrientation() * (petNode->_getDerivedScale() * local);
    }
    void ExpectPartsOnTheirBones()
    {
        // Entry i of ProxyParts is taken to describe proxy actor i.
        const auto& parts = PhysicsScene::ProxyParts();
        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            const Real3 p = physics->GetProxyActors()[i]->getGlobalPosition();
            const Ogre::Vector3 e = Expected(parts[i].bone);
            // A 1e-4 tolerance allows for float rounding between the physics actor and Ogre's node
            // maths.
            EXPECT_NEAR(p.x, e.x, 1e-4f) << parts[i].bone;
            EXPECT_NEAR(p.y, e.y, 1e-4f) << parts[i].bone;
            EXPECT_NEAR(p.z, e.z, 1e-4f) << parts[i].bone;
        }
    }
};

TEST_P(PhysicsSceneProxyTest, PartsFollowTheMovedRotatedScaledPet)
{
    const PoseCase& c = GetParam();
    parameters.Load("cube");
    physics->CreateBody(kBodyCube, "toy", "cube");
    Frame(); // the new body's first frame moves the pet back once
    // The pose is set after the first frame, so the second Frame is the one that must carry the
    // parts along.
    petNode->setPosition(c.position);
    petNode->setOrientation(Ogre::Quaternion(c.yaw, Ogre::Vector3::UNIT_Y));
    petNode->setScale(c.scale, c.scale, c.scale);
    Frame();
    ExpectPartsOnTheirBones();
    // The head comes first in the proxy's order.
    EXPECT_EQ(physics->GetProxyActors()[0]->getName(), "Bip02 Head");
}

// The poses cover a move alone, a quarter turn, a doubling and a mix of all three with a half
// scale.
INSTANTIATE_TEST_SUITE_P(Poses, PhysicsSceneProxyTest,
                         testing::Values(PoseCase{"moved", {-2, -0.5f, 1}, Ogre::Degree(0), 1},
                                         PoseCase{"rotated", {-2, -0.9f, 0}, Ogre::Degree(90), 1},
                                         PoseCase{"scaled", {-2, -0.9f, 0}, Ogre::Degree(0), 2},
                                         PoseCase{"all three", {-3, -0.7f, -1}, Ogre::Degree(-60), 0.5f}));

TEST_F(PhysicsSceneProxyTest, PartsFollowTheAnimatedPoseNotTheBindPose)
{
    parameters.Load("cube");
    physics->CreateBody(kBodyCube, "toy", "cube");
    Frame();
    // The head's place in the bind pose, taken before any animation is enabled.
    const Real3 still = physics->GetProxyActors()[0]->getGlobalPosition();
    Ogre::AnimationState* walk = pet->getAnimationState("c_Stand_Walk");
    walk->setEnabled(true);
    // A point 30% into the walk, away from its start pose.
    walk->setTimePosition(walk->getLength() * 0.3f);
    Frame();
    ExpectPartsOnTheirBones();
    const Real3 walking = physics->GetProxyActors()[0]->getGlobalPosition();
    EXPECT_FALSE(walking == still) << "the head moves with the walk";
}

TEST_F(PhysicsSceneProxyTest, ABallParksTheProxyAwayFromThePet)
{
    // MakeToy is used here, unlike the tests above, because the ball kind is read from the table's
    // "Type".
    MakeToy("ball");
    Frame();
    for (PxActor* part : physics->GetProxyActors())
        EXPECT_EQ(part->getGlobalPosition(), PhysicsScene::kProxyParking);
}
/// One part of the pet's proxy as the toys meet it: its bone and its shape.
struct ProxyShape
{
    // Name of the bone the part sits on, which is also the actor's name.
    const char* bone;
    PxShapeType type;
    // Only read for boxes; radius is read for spheres and capsules, and height only for capsules.
    Real3 box;
    float radius;
    float height;
};

TEST_F(PhysicsSceneProxyTest, EachBoneHasItsShapeInTheProxysOrder)
{
    using T = PxShapeType;
    const ProxyShape expected[] = {
        {"Bip02 Head", T::Box, {0.2f, 0.2f, 0.2f}, 0, 0},  {"Bip02 Ponytail2", T::Sphere, {}, 0.25f, 0},
        {"Bip02 L Calf", T::Capsule, {}, 0.05f, 0.1f},     {"Bip02 R Calf", T::Capsule, {}, 0.05f, 0.1f},
        {"Bip02 L Clavicle", T::Capsule, {}, 0.05f, 0.1f}, {"Bip02 R Clavicle", T::Capsule, {}, 0.05f, 0.1f},
        {"Bip02 L Hand", T::Capsule, {}, 0.05f, 0.15f},    {"Bip02 R Hand", T::Capsule, {}, 0.05f, 0.15f},
        {"Bip02 L Foot", T::Capsule, {}, 0.05f, 0.1f},     {"Bip02 R Foot", T::Capsule, {}, 0.05f, 0.1f},
        {"Bip02 Neck", T::Capsule, {}, 0.05f, 0.1f},       {"Bip02 Spine2", T::Capsule, {}, 0.1f, 0.1f},
        {"Bip02 Spine1", T::Capsule, {}, 0.08f, 0.1f},     {"Bip02 Spine", T::Capsule, {}, 0.1f, 0.1f},
        {"Bip02 Pelvis", T::Capsule, {}, 0.1f, 0.1f},
    };
    const std::vector<PxActor*>& actors = physics->GetProxyActors();
    // Asserted first, so that the loop never reads past the end of expected.
    ASSERT_EQ(actors.size(), std::size(expected));
    for (std::size_t i = 0; i < actors.size(); ++i)
    {
        const ProxyShape& e = expected[i];
        SCOPED_TRACE(e.bone);
        EXPECT_EQ(actors[i]->getName(), e.bone);
        // Exactly one shape per part, so front() is the whole part.
        ASSERT_EQ(actors[i]->getShapes().size(), 1u);
        const PxShapeDesc& shape = actors[i]->getShapes().front()->getDesc();
        ASSERT_EQ(shape.type, e.type);
        if (e.type == T::Box)
            EXPECT_EQ(shape.size, e.box);
        else
            EXPECT_FLOAT_EQ(shape.radius, e.radius);
        if (e.type == T::Capsule)
            EXPECT_FLOAT_EQ(shape.height, e.height);
        // Each part sits on the bone of its name in the pet's skeleton.
        EXPECT_TRUE(pet->getSkeleton()->hasBone(e.bone));
    }
}

} // namespace
} // namespace physicstest

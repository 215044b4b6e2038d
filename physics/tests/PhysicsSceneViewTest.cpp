// The chase inside the view: the pet chasing a toy is kept whole inside the camera's view (what the pet window
// shows), and a thrown ball or disk stays where the pet, held there, can still take it in its mouth.
#include "physics/tests/PhysicsSceneFixture.h"
#include "testsupport/BuildOutputs.h"

#include <OgreBone.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace physicstest
{
namespace
{
/// How far outside the view the drawn pet reaches (below 0 when it lies inside; 1 is half the view's width or
/// height): each bone of the husky with a ball of coat round it.
float OutsideView(const Ogre::Camera& camera, Ogre::SceneNode& pet, Ogre::Entity& entity)
{
    constexpr float kCoat = 0.1f; // the coat's reach round the bones (about 0.07 of the model)
    const Ogre::Matrix4 toScreen = camera.getProjectionMatrix() * camera.getViewMatrix();
    float worst = -std::numeric_limits<float>::max();
    for (Ogre::Bone* bone : entity.getSkeleton()->getBones())
    {
        const Ogre::Vector3 at = pet._getFullTransform() * bone->_getDerivedPosition();
        for (const Ogre::Vector3& out : {Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Z})
            for (const float side : {-kCoat, kCoat})
            {
                const Ogre::Vector3 ndc = toScreen * (at + out * side * pet._getDerivedScale().x); // divided by w
                worst = std::max({worst, std::fabs(ndc.x) - 1.0f, std::fabs(ndc.y) - 1.0f});
            }
    }
    return worst;
}

/// Whether the pet is moved sideways: a pet the view holds whole is not; near the camera it may be.
enum class Sideways
{
    No,
    Yes,
    Either
};

struct ViewCase
{
    const char* name;
    const char* toy;
    Ogre::Vector3 at; ///< where the chase took the pet
    Sideways sideways;
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

/// The husky at the size the client shows it in the scene.
void ScaleAsTheClient(Ogre::SceneNode& pet)
{
    pet.setScale(Ogre::Vector3(1.8f));
}

class PhysicsSceneViewTest : public PhysicsSceneFixture, public testing::WithParamInterface<ViewCase>
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        ScaleAsTheClient(*petNode);
    }
};

// A pet chasing a toy near the camera is kept inside the view: what the window shows of it is never cut by the
// window's edges, and a pet the view holds whole is left where it is.
TEST_P(PhysicsSceneViewTest, KeepsThePetInsideTheView)
{
    if (!HasContent())
        HL_SKIP_UNBUILT() << "needs the sample husky for the pet's bounds";
    const ViewCase& c = GetParam();
    MakeToy(c.toy);
    sceneManager->getRootSceneNode()->_update(true, false);
    physics->KeepPetInPlayArea(); // the step back a new body gives the pet once, out of the way
    petNode->setPosition(c.at);
    for (int frame = 0; frame < 60; ++frame)
    {
        sceneManager->getRootSceneNode()->_update(true, false);
        physics->KeepPetInPlayArea();
    }
    sceneManager->getRootSceneNode()->_update(true, false);
    const Ogre::Vector3 now = petNode->getPosition();
    if (c.sideways != Sideways::Either)
        EXPECT_EQ(c.sideways == Sideways::Yes, std::fabs(now.z - c.at.z) > 1e-3f) << now;
    EXPECT_LE(OutsideView(*camera, *petNode, *pet), -0.01f) << "the pet at " << now << " reaches out of the view";
}

INSTANTIATE_TEST_SUITE_P(
    Chases, PhysicsSceneViewTest,
    testing::Values(ViewCase{"AtHome", "cube", {0.0f, -0.9f, 0.6f}, Sideways::No},
                    ViewCase{"FarAway", "cube", {-8.0f, -0.9f, 1.5f}, Sideways::No},
                    ViewCase{"NearAtTheLeftWall", "cube", {-0.5f, -0.9f, 4.0f}, Sideways::Yes},
                    ViewCase{"NearAtTheRightWall", "cube", {-0.5f, -0.9f, -3.3f}, Sideways::Yes},
                    ViewCase{"BallAtHome", "ball", {0.0f, -0.9f, 0.6f}, Sideways::No},
                    ViewCase{"BallFarAway", "ball", {-8.0f, -0.9f, 1.5f}, Sideways::No},
                    // A pet turning at a run toward the camera after a throw, as it does when the toy flies behind
                    // it: before, it ran past the window's bottom edge.
                    ViewCase{"BallTurnTowardTheCamera", "ball", {2.4f, -0.9f, 0.95f}, Sideways::Either},
                    ViewCase{"DiskNearAtTheLeftWall", "flydisk", {-0.5f, -0.9f, 4.0f}, Sideways::Yes},
                    ViewCase{"DiskTurnTowardTheCamera", "flydisk", {2.2f, -0.9f, -1.2f}, Sideways::Either}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

class PhysicsScenePetBoundsTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        ScaleAsTheClient(*petNode);
    }
};

// Only the chase's hold takes the pet's box from its bones: the pet held in the view is still drawn, shown in
// the pet window, found by the scene's queries and pushed back by the play area's walls by the mesh's bounds.
TEST_F(PhysicsScenePetBoundsTest, HoldingThePetLeavesItsDrawnBounds)
{
    if (!HasContent())
        HL_SKIP_UNBUILT() << "needs the sample husky for the pet's bounds";
    MakeToy("ball");
    Frame();
    const Ogre::Vector3 near(-0.5f, -0.9f, 4.0f);
    petNode->setPosition(near);
    Frame();
    ASSERT_GT(near.distance(petNode->getPosition()), 1e-3f) << "the pet was not held in the view";
    // The box a query of the same frame finds (taken where the pet stood before the hold moved it).
    Ogre::AxisAlignedBox drawn = pet->getMesh()->getBounds();
    drawn.transform(petNode->_getFullTransform());
    EXPECT_LT((pet->getWorldBoundingBox().getSize() - drawn.getSize()).length(), 1e-3f)
        << pet->getWorldBoundingBox() << " for " << drawn;
    EXPECT_EQ(pet->getBoundingBox(), pet->getMesh()->getBounds());
}

struct ChaseCase
{
    const char* name;
    const char* toy;
    Ogre::Vector3 from; ///< where the pet starts running
    Ogre::Vector3 goal; ///< where it runs: where the thrown toy came to rest, inside the play area's walls
    bool toyThere;      ///< the toy lies at the goal (else the goal is the pet's home, and the toy in its mouth)
    float reach;        ///< how near it must come: within the least pick-up range of a toy, 0.3 of home
};

void PrintTo(const ChaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class PhysicsSceneReachTest : public PhysicsSceneFixture, public testing::WithParamInterface<ChaseCase>
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        ScaleAsTheClient(*petNode);
    }
};

// The pet running straight at a toy that came to rest, or home with it, held inside the view all the while,
// comes near enough: within the least pick-up range of the toy, within 0.3 of home, whichever way it faces.
// Held by the mesh's generous bounds, a pet coming home toward the camera stopped short of its place, and the
// game never ended.
TEST_P(PhysicsSceneReachTest, ThePetHeldInTheViewComesNearEnough)
{
    if (!HasContent())
        HL_SKIP_UNBUILT() << "needs the sample husky for the pet's bounds";
    const ChaseCase& c = GetParam();
    MakeToy(c.toy);
    Frame();
    physics->SetThrown(true);
    physics->SetBodyPosition(c.toyThere ? c.goal : Ogre::Vector3(-19.0f, -0.75f, 0.0f));
    physics->SetBodyVelocities(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
    petNode->setPosition(c.from);
    constexpr float kRun = 0.12f; // a run of about 4 a second
    float nearest = std::numeric_limits<float>::max();
    float outside = -1.0f;
    for (int frame = 0; frame < 300 && nearest > c.reach; ++frame)
    {
        const Real3 b = BodyPosition();
        const Ogre::Vector3 goal = c.toyThere ? Ogre::Vector3(b.x, b.y, b.z) : c.goal;
        const Ogre::Vector3 from = petNode->getPosition();
        Ogre::Vector3 run(goal.x - from.x, 0.0f, goal.z - from.z);
        const float away = run.normalise();
        if (away > 0.05f)
        {
            petNode->setDirection(run, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
            petNode->translate(run * std::min(kRun, away), Ogre::Node::TS_WORLD);
        }
        Frame(1.0f / 30.0f);
        sceneManager->getRootSceneNode()->_update(true, false);
        outside = std::max(outside, OutsideView(*camera, *petNode, *pet));
        nearest = std::min(nearest, petNode->getPosition().distance(goal));
    }
    EXPECT_LE(nearest, c.reach) << "the pet came no nearer than " << nearest;
    EXPECT_LE(outside, 0.0f) << "the pet reached out of the view";
}

const Ogre::Vector3 kHome(0.0f, -0.9f, 0.6f);

INSTANTIATE_TEST_SUITE_P(
    Chases, PhysicsSceneReachTest,
    testing::Values(ChaseCase{"BallNearTheLeftWall", "ball", kHome, {-0.3f, -0.75f, 2.1f}, true, 1.0f},
                    ChaseCase{"BallNearTheRightWall", "ball", kHome, {-0.3f, -0.75f, -2.1f}, true, 1.0f},
                    ChaseCase{"BallAtTheWallBesideThePet", "ball", kHome, {0.0f, -0.75f, -1.85f}, true, 1.0f},
                    ChaseCase{"BallAtTheWallBehindThePet", "ball", kHome, {-1.5f, -0.75f, 2.9f}, true, 1.0f},
                    ChaseCase{"BallInTheLeftCorner", "ball", kHome, {-3.0f, -0.75f, 3.8f}, true, 1.0f},
                    ChaseCase{"BallBeforeThePet", "ball", kHome, {0.5f, -0.75f, 0.0f}, true, 1.0f},
                    ChaseCase{"BallFarAway", "ball", kHome, {-12.0f, -0.75f, 6.0f}, true, 1.0f},
                    ChaseCase{"DiskNearTheRightWall", "flydisk", kHome, {-0.5f, -0.85f, -2.2f}, true, 1.0f},
                    ChaseCase{"HomeFromTheLeft", "ball", {-2.0f, -0.9f, 3.0f}, kHome, false, 0.3f},
                    ChaseCase{"HomeFromTheRight", "ball", {-2.0f, -0.9f, -2.5f}, kHome, false, 0.3f},
                    ChaseCase{"HomeFromFarAway", "flydisk", {-9.0f, -0.9f, 0.0f}, kHome, false, 0.3f}),
    [](const testing::TestParamInfo<ChaseCase>& info) { return std::string(info.param.name); });
} // namespace
} // namespace physicstest

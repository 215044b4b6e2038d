// The physics world as the user meets it, on the real engine with the sample husky and toys.
#include "physics/layer/PxActor.h"
#include "physics/layer/PxScene.h"
#include "physics/tests/PhysicsSceneFixture.h"
#include "testsupport/BuildOutputs.h"
#include <OgreBone.h>
#include <OgreSkeletonInstance.h>

#include <algorithm>
#include <cmath>

namespace physicstest
{
namespace
{
// Skips every test unless the sample content is built, and measures how far a body stays inside
// the play area.
class PhysicsAcceptanceTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; only then does the content check decide whether to
        // skip.
        PhysicsSceneFixture::SetUp();
        if (!HasContent())
            HL_SKIP_UNBUILT() << "the sample content is not built yet";
    }
    /// How far the body's centre lies inside each wall and above the floor (negative: beyond it).
    float Clearance(const Real3& p) const
    {
        // Starts from the height above the floor plane, then takes the least signed distance to
        // each wall. Dividing by the normal's length measures walls with non-unit normals in world
        // units; (-0.65, 0, 1), for example, has length about 1.19.
        float least = p.y - physics->GetFloorActor()->getShapes().front()->getDesc().distance;
        for (const PhysicsScene::Wall& wall : PhysicsScene::Walls())
        {
            const Ogre::Vector3 n(wall.normal.x, wall.normal.y, wall.normal.z);
            least = std::min(least, (n.dotProduct(Ogre::Vector3(p.x, p.y, p.z)) - wall.distance) / n.length());
        }
        return least;
    }
};

TEST_F(PhysicsAcceptanceTest, AThrownBallFliesStaysBetweenTheWallsAndResetsParked)
{
    NxBody* ball = MakeToy("ball");
    Frame();
    const Real3 start = BodyPosition();
    const POINT at = PixelOf(Ogre::Vector3(start.x, start.y, start.z));

    // Press on the ball, hold it a few frames, flick upwards and to the left, let go.
    MoveCursor(at.x, at.y);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at.x, at.y);
    ASSERT_TRUE(physics->GetFrameListener()->IsGrabbed());
    for (int i = 0; i < 5; ++i)
        Frame();
    // One dragClears per held frame, so five frames give 5.
    EXPECT_EQ(owner.dragClears, 5) << "the pet window is not dragged while the ball is held";
    EXPECT_EQ(physics->GetMouseState(), 1);
    MoveCursor(at.x - 40, at.y - 120);
    Frame();
    Send(WM_LBUTTONUP, 0, at.x - 40, at.y - 120);
    ASSERT_TRUE(physics->IsThrown());
    PxActor* actor = ball->GetBody()->getNxActor();
    EXPECT_FALSE(actor->readBodyFlag(NX_BF_KINEMATIC));
    // Negative x is away from the camera.
    EXPECT_LT(actor->getLinearVelocity().x, -5.0f) << "away from the camera";

    float farthest = 0, least = 1e9f;
    for (int frame = 1; frame <= 600; ++frame)
    {
        Frame();
        const Real3 p = BodyPosition();
        farthest = std::min(farthest, p.x);
        // Clearance counts only after the open-wall frames, since before then the ball may pass
        // the front.
        if (frame > NxOgreFrameListener::kOpenWallFrames)
            least = std::min(least, Clearance(p));
    }
    EXPECT_LT(farthest, -2.0f) << "the ball flew";
    EXPECT_GT(least, 0.15f - 0.06f) << "the ball stayed between the walls, above the floor";
    EXPECT_FALSE(physics->GetFrontWallActor()->readActorFlag(NX_AF_DISABLE_COLLISION));

    physics->ResetCurrentBody();
    // The reset puts the ball exactly at the table's reset position and parks it.
    EXPECT_EQ(BodyPosition(), physics->GetBallResetPos());
    EXPECT_TRUE(actor->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_FALSE(physics->IsThrown());
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(BodyPosition(), physics->GetBallResetPos()) << "parked bodies stay";
}

TEST_F(PhysicsAcceptanceTest, ACubeDroppedOnThePetIsStoppedAndABallPassesThrough)
{
    struct Drop
    {
        const char* toy;
        bool stopped;
    };
    // Each drop loads its own toy table, and the table's Type picks the body kind.
    for (const Drop drop : {Drop{"cube", true}, Drop{"ball", false}})
    {
        parameters.Load(drop.toy);
        NxBody* body = physics->CreateBody(static_cast<int>(parameters.GetReal("Type")), "toy", drop.toy);
        Frame(); // a new cube moves the pet back once
        // The bone's derived position is carried into world space by the pet node's full
        // transform.
        const Ogre::Vector3 h =
            petNode->_getFullTransform() * pet->getSkeleton()->getBone("Bip02 Head")->_getDerivedPosition();
        const Real3 head(h.x, h.y, h.z);
        // As a toy does: parked at first, then let go above the head.
        physics->ResetCurrentBody();
        body->SetGlobalPosition(head.x, head.y + 0.8f, head.z);
        physics->SetBodyVelocities(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
        float lowest = 1e9f;
        for (int frame = 0; frame < 90; ++frame)
        {
            Frame();
            const Real3 p = BodyPosition();
            // The lowest height counts only while the body is within 0.1 of the head across, so a
            // body that slides off the side does not count as falling through.
            if (std::fabs(p.x - head.x) < 0.1f && std::fabs(p.z - head.z) < 0.1f)
                lowest = std::min(lowest, p.y);
        }
        EXPECT_LT(lowest, head.y + 0.7f) << drop.toy << " fell";
        if (drop.stopped)
            EXPECT_GT(lowest, head.y + 0.1f) << drop.toy << " rests on the head box";
        else
            EXPECT_LT(lowest, head.y - 0.1f) << drop.toy << " falls through the pet";
    }
}
} // namespace
} // namespace physicstest

#include "physics/rope/NxRope.h"

#include "physics/OGRE3DRenderSystem.h"
#include "physics/layer/PxActor.h"
#include "physics/layer/PxScene.h"
#include "physics/tests/PhysicsSceneFixture.h"
#include "testsupport/BuildOutputs.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreSubEntity.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <vector>

namespace physicstest
{
namespace
{
class NxRopeTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        for (const char* name : {"Rope1", "Rope2"})
            Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
        physics->Links().makeRope = [](PxScene* s, OGRE3DRenderSystem* r, Ogre::SceneManager* m)
        {
            auto rope = std::make_unique<NxRope>(s, r);
            rope->SetSceneManager(m);
            return std::unique_ptr<NxBody>(std::move(rope));
        };
        actorsBefore = physics->GetNxOgreScene()->getActors().size();
        rope = dynamic_cast<NxRope*>(physics->CreateBody(kBodyRope, "toy", "rope"));
        ASSERT_NE(rope, nullptr);
    }
    std::set<int> Kinematic() const
    {
        std::set<int> out;
        for (int i = 0; i < rope->GetNodeCount(); ++i)
            if (rope->GetNodeActors()[static_cast<std::size_t>(i)]->readBodyFlag(NX_BF_KINEMATIC))
                out.insert(i);
        return out;
    }
    static std::set<int> All()
    {
        std::set<int> out;
        for (int i = 0; i < NxRope::kNodeCount; ++i)
            out.insert(i);
        return out;
    }
    Real3 NodeAt(int i) const { return rope->GetNodeActors()[static_cast<std::size_t>(i)]->getGlobalPosition(); }
    /// The rope game's world: its table's gravity and floor.
    void RopeWorld()
    {
        physics->GetNxOgreScene()->setGravity(Real3(0.0f, -9.8f, 0.0f));
        physics->SetFloor(-0.9);
    }

    std::size_t actorsBefore = 0;
    NxRope* rope = nullptr;
};

void ExpectNear(const Real3& actual, const Real3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(NxRopeTest, FreshRopeHangsFifteenKinematicNodesFromItsStart)
{
    EXPECT_EQ(rope->GetKind(), kBodyRope);
    ASSERT_EQ(rope->GetNodeCount(), 15);
    EXPECT_EQ(rope->GetJoints().size(), 14u);
    EXPECT_EQ(rope->GetNodeSceneNodes().size(), 15u);
    // 15 nodes and the base body.
    EXPECT_EQ(physics->GetNxOgreScene()->getActors().size(), actorsBefore + 16);
    for (int i = 0; i < 15; ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(NodeAt(i), Real3(0.0f, 0.14f * i, 5.0f));
        EXPECT_EQ(rope->GetNodeSceneNodes()[static_cast<std::size_t>(i)]->getName(), "ropenode_" + std::to_string(i));
        if (HasContent())
        {
            auto* entity = static_cast<Ogre::Entity*>(rope->GetNodeSceneNodes()[i]->getAttachedObject(0));
            EXPECT_EQ(entity->getName(), "rope_" + std::to_string(i));
            EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), i % 2 == 0 ? "Rope1" : "Rope2");
        }
    }
    EXPECT_EQ(Kinematic(), All());
    EXPECT_EQ(rope->GetSelectedIndex(), -1);
    ASSERT_NE(rope->GetMarkerNode(), nullptr);
    EXPECT_EQ(rope->GetMarkerNode()->getScale(), Ogre::Vector3::UNIT_SCALE); // the content sizes the marker
    EXPECT_FALSE(physics->IsProxyActive());
    // The base body stands for the rope but meets nothing.
    EXPECT_TRUE(rope->GetBody()->getNxActor()->readActorFlag(NX_AF_DISABLE_COLLISION));
}

struct CommandCase
{
    const char* label;
    char mode;
    char key;
    int select;   // node selected first; -1 none
    bool loose;   // every node dynamic first
    int selected; // afterwards
    std::set<int> kinematic;
    Real3 hold;
    int placed; // node expected at the hold point (-1 none)
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.label;
}

class NxRopeCommandTest : public NxRopeTest, public testing::WithParamInterface<CommandCase>
{
};

const Real3 kHold(1.5f, 0.6f, 0.0f);
std::set<int> AllBut(int n)
{
    std::set<int> out;
    for (int i = 0; i < NxRope::kNodeCount; ++i)
        if (i != n)
            out.insert(i);
    return out;
}

TEST_P(NxRopeCommandTest, Effect)
{
    const CommandCase& c = GetParam();
    rope->SelectNode(c.select);
    if (c.loose)
        rope->Release();
    rope->Command(c.mode, c.key);
    EXPECT_EQ(rope->GetSelectedIndex(), c.selected);
    EXPECT_EQ(Kinematic(), c.kinematic);
    ExpectNear(rope->GetHoldPoint(), c.hold);
    if (c.placed >= 0)
        ExpectNear(NodeAt(c.placed), c.hold);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NxRopeCommandTest,
    testing::Values(CommandCase{"N_without_selection_holds_node_0", 'N', 'N', -1, false, 0, {0}, kHold, 0},
                    CommandCase{"n_lower_case", 'x', 'n', 7, true, 0, {0}, kHold, 0},
                    CommandCase{"G_mode_G_keeps_the_node_loose", 'G', 'G', 3, true, 3, {}, kHold, 3},
                    CommandCase{"G_mode_Y_holds_it", 'Y', 'G', 3, true, 3, {3}, kHold, 3},
                    CommandCase{"G_without_selection_does_nothing", 'Y', 'G', -1, false, -1, AllBut(-1), kHold, -1},
                    CommandCase{"C_holds_the_last_node", 'C', 'C', 2, false, 2, {14}, kHold, 14},
                    CommandCase{"E_without_selection_only_lowers", 'E', 'E', -1, false, -1, AllBut(-1),
                                Real3(1.5f, 0.4f, 0.0f), -1},
                    CommandCase{"F_raises_and_moves", 'F', 'f', 5, false, 5, {5}, Real3(1.5f, 0.8f, 0.0f), 5},
                    CommandCase{"H_moves_along_x", 'h', 'H', 5, false, 5, {5}, Real3(1.7f, 0.6f, 0.0f), 5},
                    CommandCase{"J_from_none_selects_0", 'J', 'J', -1, false, 0, AllBut(-1), kHold, -1},
                    CommandCase{"J_from_the_last_wraps", 'j', 'j', 14, false, 0, AllBut(-1), kHold, -1},
                    CommandCase{"M_lets_every_node_go", 'M', 'M', 4, false, 4, {}, kHold, -1},
                    CommandCase{"A_lets_the_selected_go", 'A', 'A', 4, false, 4, AllBut(4), kHold, -1},
                    CommandCase{"d_is_A", 'd', 'd', 4, false, 4, AllBut(4), kHold, -1},
                    CommandCase{"a_does_nothing", 'a', 'a', 4, false, 4, AllBut(-1), kHold, -1},
                    CommandCase{"D_does_nothing", 'D', 'D', 4, false, 4, AllBut(-1), kHold, -1}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.label); });

TEST_F(NxRopeCommandTest, VHoldsBothEnds)
{
    rope->SelectNode(2);
    rope->Command('V', 'V');
    EXPECT_EQ(Kinematic(), (std::set<int>{0, 14}));
    ExpectNear(NodeAt(14), kHold);
    ExpectNear(NodeAt(0), Real3(1.5f, -1.4f, 4.0f));
}

TEST_F(NxRopeTest, SelectionIsBoundedAndOwnershipGoesByNodeName)
{
    rope->SelectNode(15);
    rope->SelectNode(-2);
    EXPECT_EQ(rope->GetSelectedIndex(), -1);
    rope->SelectNode(14);
    EXPECT_EQ(rope->GetSelectedIndex(), 14);
    EXPECT_TRUE(rope->OwnsActor("ropenode_3"));
    EXPECT_FALSE(rope->OwnsActor("rope_3"));
    EXPECT_FALSE(rope->OwnsActor(nullptr));
}

TEST_F(NxRopeTest, DraggedNodeMovesTheMarkerAndDeselectHidesIt)
{
    rope->Command('N', 'N');
    rope->SelectNode(6);
    physics->SetCurrentBody(rope); // as the factory left it
    rope->SetGlobalPosition(1.0f, 0.5f, -0.5f);
    EXPECT_EQ(Kinematic(), std::set<int>{6});
    ExpectNear(NodeAt(6), Real3(1.0f, 0.5f, -0.5f));
    rope->DragUpdate();
    EXPECT_EQ(rope->GetMarkerNode()->getPosition(), Ogre::Vector3(1.0f, 0.5f, -0.5f));
    EXPECT_EQ(rope->GetBody()->getSceneNode()->getPosition(), Ogre::Vector3(1.0f, 0.5f, -0.5f));

    rope->DragTo(Real3(-3.0f, 1.0f, 0.0f));
    ExpectNear(rope->GetPullForce(), Real3(-3.0f, 1.0f, 0.0f));
    EXPECT_TRUE(Kinematic().empty());

    rope->Deselect();
    EXPECT_EQ(rope->GetSelectedIndex(), -1);
    EXPECT_FALSE(!rope->GetMarkerNode()->getAttachedObjects().empty() &&
                 rope->GetMarkerNode()->getAttachedObject(0)->isVisible());
    // Nothing selected: a drag does not move any node.
    const Real3 before = NodeAt(6);
    rope->SetGlobalPosition(0.0f, 0.0f, 0.0f);
    ExpectNear(NodeAt(6), before);
}

TEST_F(NxRopeTest, HeldAtNodeZeroTheNodesHangAboutTheirSpacingApart)
{
    physics->ResetCurrentBody(); // as a toy does: the listener steps the rope, which is held by node 0
    for (int frame = 0; frame < 240; ++frame)
        Frame(1.0f / 60.0f);
    ExpectNear(NodeAt(0), kHold);
    for (int i = 1; i < 15; ++i)
    {
        const Real3 a = NodeAt(i - 1), b = NodeAt(i);
        const float gap = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
        EXPECT_NEAR(gap, 0.14f, 0.03f) << "between node " << i - 1 << " and " << i;
        EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.z));
    }
    // The shown nodes follow their actors.
    const Real3 last = NodeAt(14);
    EXPECT_LT((rope->GetNodeSceneNodes()[14]->getPosition() - Ogre::Vector3(last.x, last.y, last.z)).length(), 1e-4f);
}

TEST_F(NxRopeTest, HeldAtNodeZeroTheRopeHangsDownAndComesToRest)
{
    // What the user sees of a rope waiting to be taken: it hangs below its held end and soon keeps still, so a
    // press on what the window shows finds it there; a rope standing on end and writhing cannot be taken.
    RopeWorld();
    physics->ResetCurrentBody();
    for (int frame = 0; frame < 90; ++frame) // three seconds at 30 frames a second
        Frame(1.0f / 30.0f);
    std::vector<Real3> before;
    for (int i = 0; i < NxRope::kNodeCount; ++i)
        before.push_back(NodeAt(i));
    Frame(1.0f / 30.0f);
    float moved = 0.0f;
    for (int i = 0; i < NxRope::kNodeCount; ++i)
    {
        const Real3 a = before[static_cast<std::size_t>(i)], b = NodeAt(i);
        moved = std::max(moved,
                         std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)));
    }
    EXPECT_LT(moved, 0.01f) << "a node still moves by that much a frame";
    // Its middle hangs straight below the held end (its far end may reach the floor).
    const Real3 middle = NodeAt(NxRope::kNodeCount / 2);
    EXPECT_LT(middle.y, kHold.y - 0.7f) << "the middle stands at " << middle.y << " by a hold point at " << kHold.y;
    EXPECT_LT(std::hypot(middle.x - kHold.x, middle.z - kHold.z), 0.3f) << "the rope does not hang down";
    EXPECT_LT(NodeAt(NxRope::kNodeCount - 1).y, kHold.y - 1.2f);
}

TEST_F(NxRopeTest, AFlungRopeLandsAwayFromThePetInsideThePlayArea)
{
    // Taken by its held end and flung up and away, as a quick pull of the pointer does: the rope flies off,
    // lands on the floor further from the camera and stays inside the play area, where the pet can fetch it.
    RopeWorld();
    physics->ResetCurrentBody();
    for (int frame = 0; frame < 60; ++frame)
        Frame(1.0f / 30.0f);
    physics->Throw(Real3(0.0f, 0.0f, 0.0f), Real3(-3.4f, 2.1f, 0.4f));
    float highest = kHold.y;
    for (int frame = 0; frame < 150; ++frame)
    {
        Frame(1.0f / 30.0f);
        highest = std::max(highest, NodeAt(0).y);
    }
    EXPECT_GT(highest, kHold.y + 0.05f) << "the rope was not flung up";
    for (int i = 0; i < NxRope::kNodeCount; ++i)
    {
        const Real3 p = NodeAt(i);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "node " << i;
        EXPECT_LT(p.x, kHold.x - 1.0f) << "node " << i << " did not fly away from the camera";
        EXPECT_GT(p.x, -20.0f) << "node " << i << " went through the far wall";
        EXPECT_LT(std::fabs(p.z), 2.0f - 0.65f * p.x) << "node " << i << " went through a side wall";
        EXPECT_GT(p.y, -1.2f) << "node " << i << " fell through the floor";
    }
}

TEST_F(NxRopeTest, APressBesideAThinLinkStillFindsTheRope)
{
    // A ray along -x (as the camera looks) at the height of link 5, passing it at several distances.
    const Real3 link = NodeAt(5);
    struct Case
    {
        float sideways;
        float reach;
        bool near;
    };
    for (const Case c :
         {Case{0.0f, 0.15f, true}, Case{0.1f, 0.15f, true}, Case{0.3f, 0.15f, false}, Case{0.1f, 0.05f, false}})
        EXPECT_EQ(c.near, rope->PassesNear(Real3(5.0f, link.y, link.z + c.sideways), Real3(-1.0f, 0.0f, 0.0f), c.reach))
            << c.sideways << " beside, within " << c.reach;
    // The rope behind the camera is never near.
    EXPECT_FALSE(rope->PassesNear(Real3(-5.0f, link.y, link.z), Real3(-1.0f, 0.0f, 0.0f), 0.15f));
}

TEST_F(NxRopeTest, APressThroughTheListenerBesideALinkWhereNoLinkIsDrawnTakesTheRope)
{
    if (!HasContent())
        HL_SKIP_UNBUILT() << "needs the links' mesh for the engine's box query";
    // The camera looks along -x at the fresh rope, which stands still (every link kinematic).
    Ogre::SceneNode* cameraNode = camera->getParentSceneNode();
    cameraNode->setPosition(5.0f, 1.0f, 5.0f);
    cameraNode->lookAt(Ogre::Vector3(0.0f, 1.0f, 5.0f), Ogre::Node::TS_WORLD);
    physics->SetCurrentBody(rope);
    Frame();
    sceneManager->getRootSceneNode()->_update(true, false);
    const Real3 link = NodeAt(5);
    struct Case
    {
        float sideways; ///< how far beside the link's middle the press lands
        bool taken;
    };
    // Too far first: a press that takes the rope sets it hanging from its hold point.
    for (const Case c : {Case{0.4f, false}, Case{0.1f, true}})
    {
        // Beside the link in z, level with it: the link is 0.08 thick, so the engine's box query finds nothing
        // there; only the nearness test takes the rope.
        const POINT at = PixelOf(Ogre::Vector3(link.x, link.y + 0.07f, link.z + c.sideways));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at.x, at.y);
        EXPECT_EQ(physics->GetFrameListener()->IsGrabbed(), c.taken) << c.sideways << " beside the link";
        Send(WM_LBUTTONUP, 0, at.x, at.y);
    }
}

TEST_F(NxRopeTest, ARopeLeftLyingFollowsTheNodeCarriedAway)
{
    // The rope lies on the floor until it has come to rest, as it does while the pet runs to it.
    physics->ResetCurrentBody();
    rope->Command('M', 'M');
    for (int frame = 0; frame < 600; ++frame)
        Frame(1.0f / 60.0f);
    const Real3 lying = NodeAt(14);
    // Picked up by its first node and carried 3 units away, a little every frame.
    rope->SelectNode(0);
    const Real3 start = NodeAt(0);
    rope->SetHoldPoint(start.x, start.y + 0.3f, start.z);
    rope->Command('Y', 'G');
    for (int frame = 1; frame <= 180; ++frame)
    {
        rope->SetHoldPoint(start.x - 3.0f * static_cast<float>(frame) / 180.0f, start.y + 0.3f, start.z);
        rope->Command('G', 'G');
        Frame(1.0f / 60.0f);
    }
    const Real3 held = NodeAt(0), tail = NodeAt(14);
    const float reach = std::hypot(held.x - tail.x, held.z - tail.z);
    EXPECT_LT(reach, 14 * 0.14f + 0.2f) << "the far end stayed at x " << tail.x << " (it lay at " << lying.x
                                        << "), the held end is at x " << held.x;
    // What the user sees of the far end goes along with it.
    EXPECT_LT((rope->GetNodeSceneNodes()[14]->getPosition() - Ogre::Vector3(tail.x, tail.y, tail.z)).length(), 1e-4f);
}

TEST_F(NxRopeTest, DestroyReleasesEverythingOnceAndASecondCallDoesNothing)
{
    const std::size_t nodes = sceneManager->getRootSceneNode()->numChildren();
    rope->Destroy();
    EXPECT_EQ(physics->GetNxOgreScene()->getActors().size(), actorsBefore);
    EXPECT_EQ(rope->GetNodeCount(), 0);
    EXPECT_TRUE(rope->GetJoints().empty());
    EXPECT_EQ(rope->GetMarkerNode(), nullptr);
    EXPECT_EQ(rope->GetBody(), nullptr);
    EXPECT_FALSE(sceneManager->hasSceneNode("ropenode_0"));
    // 15 node scene nodes, the marker and the base body's node.
    EXPECT_EQ(sceneManager->getRootSceneNode()->numChildren(), nodes - 17);
    rope->Destroy();
    EXPECT_EQ(physics->GetNxOgreScene()->getActors().size(), actorsBefore);
    // A new rope after the old one: the names are free again.
    EXPECT_NE(physics->CreateBody(kBodyRope, "toy", "rope"), nullptr);
}

TEST_F(NxRopeTest, WithoutARopeMakerTheFactoryMakesNoRope)
{
    physics->Links().makeRope = nullptr;
    EXPECT_EQ(physics->CreateBody(kBodyRope, "toy", "rope"), nullptr);
    EXPECT_EQ(physics->GetCurrentBody(), nullptr);
    EXPECT_EQ(physics->GetNxOgreScene()->getActors().size(), actorsBefore);
}
} // namespace
} // namespace physicstest

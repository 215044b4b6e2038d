// A soap bubble and the rope in one world, each fed a number that is not finite or an absurd step: the
// world puts the body back, says so on the console, and no scene node is ever given a position that is not
// a finite number (the engine refuses such a position with an assertion that ends the program).
#include "bus/MessageIds.h"
#include "physics/cloth/MyCloth.h"
#include "physics/cloth/SoapBubbleManager.h"
#include "physics/layer/PhysicsMapping.h"
#include "physics/layer/PxActor.h"
#include "physics/layer/PxScene.h"
#include "physics/rope/NxRope.h"
#include "physics/tests/PhysicsSceneFixture.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletSoftBody/btSoftBody.h>
#include <OgreMaterialManager.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>

namespace physicstest
{
namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Fault
{
    const char* name;
    /// Does the harm to the bubble's cloth or the rope (both exist, the rope is the current body).
    std::function<void(MyCloth&, NxRope&)> harm;
    /// The frame time of the frame after the harm.
    float dt;
    /// Whether the world must have put a body back (and said so).
    bool putBack;
};

std::ostream& operator<<(std::ostream& out, const Fault& fault)
{
    return out << fault.name;
}

class BodiesStaySoundTest : public PhysicsSceneFixture, public testing::WithParamInterface<Fault>
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        for (const char* name : {"Rope1", "Rope2"})
            Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
        folder = std::filesystem::temp_directory_path() / ("hl-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "bubble.obj")
            << "v 0 20 0\nv 20 0 0\nv 0 0 20\nv -20 0 0\nv 0 0 -20\nv 0 -20 0\n"
               "f 1 3 2\nf 1 4 3\nf 1 5 4\nf 1 2 5\nf 6 2 3\nf 6 3 4\nf 6 4 5\nf 6 5 2\n";
        bubbles = std::make_unique<SoapBubbleManager>([this] { return physics->GetNxOgreScene(); },
                                                      (folder / "bubble.obj").string(), "");
        bubbles->LinkTo(physics->Links());
        physics->Links().makeRope = [](PxScene* s, OGRE3DRenderSystem* r, Ogre::SceneManager* m)
        {
            auto made = std::make_unique<NxRope>(s, r);
            made->SetSceneManager(m);
            return std::unique_ptr<NxBody>(std::move(made));
        };
        ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
        rope = dynamic_cast<NxRope*>(physics->CreateBody(kBodyRope, "toy", "rope"));
        ASSERT_NE(rope, nullptr);
        physics->ResetCurrentBody();
        rope->Command('N', 'N'); // the rope lies loose, its nodes dynamic
        for (int i = 0; i < 10; ++i)
            Frame();
    }
    void TearDown() override
    {
        SoapBubbleManager::Unlink(physics->Links());
        bubbles.reset();
        PhysicsSceneFixture::TearDown();
        std::filesystem::remove_all(folder);
    }
    int PutBackLines(int from) const
    {
        int count = 0;
        ParamList params;
        for (int i = from; i < bus.QueueLength(); ++i)
            if (bus.GetMessageAt(i, params) == Msg::ConsoleLine && params[0].find("put back") != std::string::npos)
                ++count;
        return count;
    }
    /// Every node of the scene graph, with its derived position, is where the engine can draw it.
    void ExpectSceneSound()
    {
        sceneManager->getRootSceneNode()->_update(true, false);
        std::function<void(Ogre::Node*)> visit = [&](Ogre::Node* node)
        {
            const Ogre::Vector3 p = node->_getDerivedPosition();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << node->getName();
            for (Ogre::Node* child : node->getChildren())
                visit(child);
        };
        visit(sceneManager->getRootSceneNode());
        MyCloth& cloth = *bubbles->GetNewest()->GetSoftBody();
        for (int i = 0; i < cloth.GetCloth()->m_nodes.size(); ++i)
            EXPECT_TRUE(PhysicsMapping::IsSound(cloth.GetCloth()->m_nodes[i].m_x)) << "bubble point " << i;
        for (PxActor* node : rope->GetNodeActors())
            EXPECT_TRUE(PhysicsMapping::IsSound(node->getGlobalPosition())) << node->getName();
    }

    std::filesystem::path folder;
    std::unique_ptr<SoapBubbleManager> bubbles;
    NxRope* rope = nullptr;
};

TEST_P(BodiesStaySoundTest, TheWorldPutsTheBodyBackAndTheSceneKeepsNoBadNumber)
{
    const Fault& fault = GetParam();
    const int before = bus.QueueLength();
    fault.harm(*bubbles->GetNewest()->GetSoftBody(), *rope);
    Frame(fault.dt);
    Frame();
    bubbles->UpdateAll();
    ExpectSceneSound();
    if (fault.putBack)
        EXPECT_GE(PutBackLines(before), 1);
    // The bodies go on moving afterwards.
    for (int i = 0; i < 30; ++i)
        Frame();
    ExpectSceneSound();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BodiesStaySoundTest,
    testing::Values(
        Fault{"BubblePointNaN", [](MyCloth& c, NxRope&) { c.GetCloth()->m_nodes[2].m_x.setX(kNaN); }, 1.0f / 60, true},
        Fault{"BubblePointFlung", [](MyCloth& c, NxRope&) { c.GetCloth()->m_nodes[1].m_v = btVector3(kInf, 0, 0); },
              1.0f / 60, true},
        Fault{"BubbleSetToNaNByHand",
              [](MyCloth& c, NxRope&)
              {
                  c.SetVertexPosition(0, Real3(kNaN, 0, 0));
                  c.SetVertexVelocity(0, Real3(0, kInf, 0));
              },
              1.0f / 60, false},
        Fault{"BubbleOverblownInALongStep", [](MyCloth& c, NxRope&) { c.SetPressure(1.0e9f); }, 1000.0f, false},
        Fault{"RopeNodeNaN",
              [](MyCloth&, NxRope& r)
              { r.GetNodeActors()[7]->bullet().getWorldTransform().setOrigin(btVector3(0, kNaN, 0)); },
              1.0f / 60, true},
        Fault{"RopeNodeFlung",
              [](MyCloth&, NxRope& r) { r.GetNodeActors()[3]->bullet().setLinearVelocity(btVector3(1e30f, 0, 0)); },
              1.0f / 60, true},
        Fault{"RopeNodeSetToNaNByHand",
              [](MyCloth&, NxRope& r)
              {
                  r.GetNodeActors()[4]->setGlobalPosition(Real3(kNaN, 0, 0));
                  r.GetNodeActors()[4]->setLinearVelocity(Real3(0, kNaN, 0));
                  r.SetHoldPoint(kNaN, kNaN, kNaN);
              },
              1.0f / 60, false},
        Fault{"RopeInAnAbsurdStep", [](MyCloth&, NxRope&) {}, 1.0e7f, false},
        Fault{"NotANumberStep", [](MyCloth&, NxRope&) {}, kNaN, false}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });
} // namespace
} // namespace physicstest

// The physics world as the assembled client sets it up, drives it and releases it (needs an X display).
#include "app/tests/HLApplicationFixture.h"
#include "app/window/HLApplication.h"
#include "client/CClientHooks.h"
#include "physics/NxLuaData.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/PhysicsScene.h"

#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>

namespace
{
using hltest::HLApplicationFixture;

/// The recording hooks, with the client's own physics link and release.
class PhysicsHooks : public hltest::RecordingHooks
{
public:
    using RecordingHooks::RecordingHooks;
    // Records the call as the base hooks do, then has CClientHooks link the real physics to the
    // same application and listener.
    void LinkPhysics(HLApplication& app, Ogre::FrameListener* owner) override
    {
        RecordingHooks::LinkPhysics(app, owner);
        client_.LinkPhysics(app, owner);
    }
    // Only the client's release runs here; the base hooks are not called.
    void UnlinkPhysics() override { client_.UnlinkPhysics(); }

private:
    CClientHooks client_;
};

using ClientPhysicsTest = HLApplicationFixture;

TEST_F(ClientPhysicsTest, TheClientBuildsTheWorldDrivesItEveryFrameAndReleasesItFirst)
{
    PhysicsScene& physics = PhysicsScene::Instance();
    // Answers every parameter lookup with the same ball settings, whatever name is asked, and
    // Gravity is all zero.
    NxLuaData table(
        [](const std::string&, NxLuaData::Entries& out)
        {
            out = {{{"Gravity"}, {"0", "0", "0"}},
                   {{"BallScale"}, {"1"}},
                   {{"TimeScale"}, {"1"}},
                   {{"BallResetPos"}, {"-1", "0", "0"}},
                   {{"FloorPos"}, {"-1.6"}}};
            return true;
        });
    {
        // The application lives only in this block, so the checks after it run once it is
        // destroyed and show that the physics world went first.
        HLApplication app(std::make_unique<PhysicsHooks>(journal_));
        ASSERT_TRUE(app.setup());
        ASSERT_NE(physics.GetFrameListener(), nullptr) << "the engine runs here";
        EXPECT_EQ(physics.GetPetNode(), app.GetDogNode());
        EXPECT_TRUE(app.GetSceneManager()->hasEntity("TransparentEntity"));
        EXPECT_TRUE(app.GetSceneManager()->hasSceneNode("nxfrontwall"));

        physics.Links().parameters = &table;
        table.Load("ball");
        NxBody* ball = physics.CreateBody(kBodyBall, "toy", "ball");
        ASSERT_NE(ball, nullptr);
        physics.ResetCurrentBody();
        // After a reset, the ball gets an x velocity of -2. Ten rendered frames must carry it
        // below x = -1.001, which happens only if rendering steps the world.
        physics.SetBodyVelocities(Ogre::Vector3(-2, 0, 0), Ogre::Vector3::ZERO);
        for (int i = 0; i < 10; ++i)
            app.GetRoot()->renderOneFrame();
        EXPECT_LT(ball->GetBody()->getGlobalPosition().x, -1.001f) << "the engine's frame loop steps the world";

        // The pet window's procedure hands messages on while a body exists.
        EXPECT_EQ(NxOgreFrameListener::ProcessMessage(physics.GetFrameListener(), 0, WM_LBUTTONDBLCLK, 0, 0), 1);
        EXPECT_EQ(physics.GetMouseState(), 2);
        // Cleared before the block ends, so the scene holds no pointer to table afterwards.
        physics.Links().parameters = nullptr;
    }
    EXPECT_EQ(physics.GetFrameListener(), nullptr) << "released before the engine went";
    EXPECT_EQ(physics.GetNxOgreScene(), nullptr);
}
} // namespace

/*
 * Checks the spiral top on the kind fixture. It is wound while the pet is held, set spinning by
 * the release, pushed while it has wind and left to rest when the wind runs out. WindFrame calls
 * Wind directly with a chosen frame time and mouse messages. The spin tests call Spin on a body
 * the fixture's world reports as thrown. Start must give the body an entity before StartToy, since
 * a bare node is refused.
 */
#include "physics/toys/CSpiralToy.h"
#include "bus/MessageIds.h"
#include "physics/toys/tests/KindTestSupport.h"

#include <gmock/gmock.h>

using toytest::KindFixture;

namespace
{
class CSpiralToyTest : public KindFixture
{
protected:
    void SetUp() override
    {
        KindFixture::SetUp();
        toytest::MakeAnimatedMesh("spiralToy.mesh", {"Idle", "Set", "Play"});
        system->CreateToys();
        top = dynamic_cast<CSpiralToy*>(system->Find("spiralToy"));
        ASSERT_NE(nullptr, top);
    }
    void Start()
    {
        BodyWithEntity("spiralToy.mesh");
        system->StartToy("spiralToy", "", 100, 100);
        ASSERT_TRUE(system->IsPlaying());
        Drain();
    }
    /// One winding frame of dt with the pet's mouse messages queued as given.
    bool WindFrame(float dt, std::initializer_list<int> messages)
    {
        // Messages are posted before Wind runs so it sees them this frame. Drain and ResetCounts
        // afterwards clear the queue and the counts, so each frame sees only its own messages.
        for (int id : messages)
            bus.PostNoParams(id);
        top->DeltaTime = dt;
        const bool winding = top->Wind();
        Drain();
        bus.ResetCounts(); // as the frame's dispatch leaves it
        return winding;
    }
    CSpiralToy* top = nullptr;
};

TEST_F(CSpiralToyTest, ABodyWithoutAnEntityIsRefused)
{
    system->StartToy("spiralToy", "", 100, 100); // the fake world's body is a bare node
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
    EXPECT_EQ(nullptr, world->currentToy);
    EXPECT_FALSE(top->Animation().IsStarted());
}

TEST_F(CSpiralToyTest, WoundWhileHeldAndStartedByTheRelease)
{
    Start();
    EXPECT_EQ("CSpiralToy", screen->consoleToy); // the console explains the top, not the ball
    EXPECT_EQ("Idle", top->Animation().GetAnimationName());
    EXPECT_TRUE(WindFrame(0.5f, {Msg::LeftButtonDown}));
    // Two 0.5 s frames with the button down give 1.0 s of wind. The release frame adds none,
    // returns false and switches to Play.
    EXPECT_TRUE(WindFrame(0.5f, {}));
    EXPECT_EQ("Set", top->Animation().GetAnimationName());
    EXPECT_FLOAT_EQ(1.0f, top->GetWind());
    EXPECT_FALSE(WindFrame(0.5f, {Msg::LeftButtonUp}));
    EXPECT_EQ("Play", top->Animation().GetAnimationName());
    EXPECT_FLOAT_EQ(1.0f, top->GetWind());
}

TEST_F(CSpiralToyTest, WindingStopsAtTwentySeconds)
{
    Start();
    // 101 frames of 0.3 s offer 30.3 s of winding. The wind must stop at kMaxWind while IsWinding
    // stays true, and Wind then reports no further winding.
    WindFrame(0.3f, {Msg::LeftButtonDown});
    for (int i = 0; i < 100; ++i)
        WindFrame(0.3f, {});
    EXPECT_FLOAT_EQ(CSpiralToy::kMaxWind, top->GetWind());
    EXPECT_TRUE(top->IsWinding());
    EXPECT_FALSE(WindFrame(0.3f, {})); // held on, but no more wind
}

TEST_F(CSpiralToyTest, AReleaseWithinASecondOfADoubleClickDoesNotStartIt)
{
    Start();
    WindFrame(0.25f, {Msg::LeftButtonDown});
    WindFrame(0.25f, {});
    // The double click stops winding and returns the top to Idle. A release 0.25 s later is
    // ignored, while one 1.25 s after the double click starts the top.
    WindFrame(0.25f, {Msg::DoubleClickPet});
    EXPECT_EQ("Idle", top->Animation().GetAnimationName());
    EXPECT_FALSE(top->IsWinding());
    WindFrame(0.25f, {Msg::LeftButtonUp}); // 0.25 s after: locked
    EXPECT_EQ("Idle", top->Animation().GetAnimationName());
    WindFrame(0.5f, {});
    WindFrame(0.5f, {});
    WindFrame(0.25f, {Msg::LeftButtonUp}); // past the second
    EXPECT_EQ("Play", top->Animation().GetAnimationName());
}

struct SpinCase
{
    const char* name;
    Ogre::Vector3 at;
    float wind;
    std::vector<Ogre::Vector3> pushes;
    bool wallSpin;
};

class CSpiralToySpinTest : public CSpiralToyTest, public testing::WithParamInterface<SpinCase>
{
};

TEST_P(CSpiralToySpinTest, PushedAlongItsAxisWhileItHasWind)
{
    const SpinCase& c = GetParam();
    Start();
    // Both frames use c.wind as their time and only the first winds, so the top starts with
    // exactly c.wind.
    WindFrame(c.wind, {Msg::LeftButtonDown});
    WindFrame(c.wind, {Msg::LeftButtonUp});
    ASSERT_FLOAT_EQ(c.wind, top->GetWind());
    world->thrown = true;
    world->body->setPosition(c.at);
    world->pushes.clear();
    // One 0.5 s spin. At y = -1 the top is pushed by (-200, 0, 0); at y = 0 it gets no push; at x
    // = -19.5 the push is (2000, 0, 0) with a velocity set. In every case the wind drops from 2.0
    // to 1.5.
    top->Spin(0.5f);
    ASSERT_EQ(c.pushes.size(), world->pushes.size());
    for (size_t i = 0; i < c.pushes.size(); ++i)
        EXPECT_TRUE(c.pushes[i].positionEquals(world->pushes[i], 1e-3f)) << world->pushes[i];
    EXPECT_EQ(c.wallSpin, !world->velocities.empty());
    EXPECT_FLOAT_EQ(std::max(0.0f, c.wind - 0.5f), std::max(0.0f, top->GetWind()));
}

INSTANTIATE_TEST_SUITE_P(Spins, CSpiralToySpinTest,
                         testing::Values(SpinCase{"OnTheFloor", {-5, -1.0f, 0}, 2.0f, {{-200, 0, 0}}, false},
                                         SpinCase{"InTheAir", {-5, 0.0f, 0}, 2.0f, {}, false},
                                         SpinCase{"AtTheFarWall", {-19.5f, -1.0f, 0}, 2.0f, {{2000, 0, 0}}, true}),
                         [](const testing::TestParamInfo<SpinCase>& info) { return info.param.name; });

TEST_F(CSpiralToyTest, TellsTheConsoleItsWindOnceASecondNotEveryFrame)
{
    Start();
    WindFrame(1.5f, {Msg::LeftButtonDown});
    WindFrame(1.5f, {Msg::LeftButtonUp});
    world->thrown = true;
    world->body->setPosition(-5.0f, -1.0f, 0.0f);
    std::vector<float> told;
    // With 1.5 s of wind and 4 s of frames the top runs down partway. At most one console line a
    // second allows no more than four lines.
    for (int frame = 0; frame < 30 * 4; ++frame) // four seconds at 30 frames a second
    {
        top->Spin(1.0f / 30);
        for (const auto& [id, params] : Drain())
            if (id == Msg::ConsoleLine && !params.empty())
                told.push_back(std::stof(params.front()));
    }
    EXPECT_FLOAT_EQ(0.0f, top->GetWind());
    EXPECT_LE(told.size(), 4u) << testing::PrintToString(told);
    ASSERT_FALSE(told.empty());
    EXPECT_FLOAT_EQ(0.0f, told.back()) << "the console hears that the top ran down";
    for (float wind : told)
        EXPECT_GE(wind, 0.0f);
}

TEST_F(CSpiralToyTest, RestsWhenItsWindRunsOut)
{
    Start();
    WindFrame(0.25f, {Msg::LeftButtonDown});
    WindFrame(0.25f, {Msg::LeftButtonUp});
    world->thrown = true;
    world->body->setPosition(-5.0f, -1.0f, 0.0f);
    // The 0.25 s of wind is used up within the first 0.5 s spin, yet the top still shows Play;
    // only the next spin puts it to Idle.
    top->Spin(0.5f);
    EXPECT_EQ("Play", top->Animation().GetAnimationName());
    top->Spin(0.5f);
    EXPECT_EQ("Idle", top->Animation().GetAnimationName());
}
} // namespace

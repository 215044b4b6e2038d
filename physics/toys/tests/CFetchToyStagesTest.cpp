#include "bus/MessageIds.h"
#include "physics/toys/CFetchToy.h"
#include "physics/toys/tests/ToyTestSupport.h"

#include <gmock/gmock.h>

#include <OgreManualObject.h>

#include <algorithm>
#include <cmath>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using toytest::ToyFixture;

namespace
{
/// The fetch game with the flags a game sets on its own (held, picked) open to the test.
class StageProbe : public CFetchToy
{
public:
    using CFetchToy::CFetchToy;
    void SetCarried(bool held, bool picked)
    {
        Held = held;
        Picked = picked;
    }
    /// How often the pet aimed at the toy again.
    int aims = 0;

protected:
    void AimAtToy(float elapsed) override
    {
        ++aims;
        CFetchToy::AimAtToy(elapsed);
    }
};

/// A fetch game started in the registry; the pet stands at (0, -0.9, 0.6) facing -z, its mouth 0.5 ahead.
class CFetchToyStagesTest : public ToyFixture
{
protected:
    void SetUp() override
    {
        ToyFixture::SetUp();
        auto probe = std::make_unique<StageProbe>(*system);
        toy = probe.get();
        ASSERT_TRUE(system->Add("probe", std::move(probe)));
    }
    void Start(int type)
    {
        world->params["Type"] = static_cast<float>(type);
        system->StartToy("probe", "ball", 100, 100);
        ASSERT_TRUE(system->IsPlaying());
        ASSERT_EQ(CToySystem::Select, system->GetStage());
        Drain();
        world->hooks.clear();
    }
    /// Puts the toy at an offset from the pet.
    void PlaceToy(const Ogre::Vector3& offset) { world->body->setPosition(pet->getPosition() + offset); }
    /// The stages the registry passes through in the given number of frames.
    std::vector<int> Frames(int count)
    {
        std::vector<int> stages;
        for (int i = 0; i < count; ++i)
        {
            system->Update(1.0f / 30.0f);
            stages.push_back(system->GetStage());
        }
        return stages;
    }
    bool Posted(int id)
    {
        const auto messages = Drain();
        return std::any_of(messages.begin(), messages.end(), [id](const auto& m) { return m.first == id; });
    }
    StageProbe* toy = nullptr;
};

struct RestartCase
{
    const char* name;
    bool held;
    bool picked;
    bool thrown;
    bool restarts;
};

class CFetchToyRestartTest : public CFetchToyStagesTest, public ::testing::WithParamInterface<RestartCase>
{
};

// A toy neither in the pet's mouth nor flying starts the game over: the "_start" hook again, the pick-up
// forgotten and the mesh taken off the mouth bone.
TEST_P(CFetchToyRestartTest, RestartsOnlyALooseToyNotInFlight)
{
    const RestartCase& c = GetParam();
    Start(0);
    PlaceToy(Ogre::Vector3(0.0f, 0.0f, -0.5f));
    world->thrown = true;
    system->Update(1.0f / 30.0f); // Select -> Pursuit
    system->Update(1.0f / 30.0f); // the pick-up starts
    ASSERT_EQ(1, toy->GetPickState());
    Drain();
    world->hooks.clear();
    toy->SetCarried(c.held, c.picked);
    world->thrown = c.thrown;

    EXPECT_EQ(c.restarts, toy->CheckRestart());
    if (c.restarts)
    {
        EXPECT_EQ(0, toy->GetPickState());
        EXPECT_THAT(world->hooks, ElementsAre("ball_start"));
        EXPECT_TRUE(Posted(Msg::Detach));
    }
    else
    {
        EXPECT_EQ(1, toy->GetPickState());
        EXPECT_TRUE(world->hooks.empty());
        EXPECT_TRUE(Drain().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, CFetchToyRestartTest,
                         ::testing::Values(RestartCase{"Loose", false, false, false, true},
                                           RestartCase{"Thrown", false, false, true, false},
                                           RestartCase{"InTheMouth", true, true, false, false},
                                           RestartCase{"HeldOnly", true, false, false, false},
                                           RestartCase{"PickedThenReleased", false, true, false, false}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

struct LostCase
{
    const char* name;
    Ogre::Vector3 offset;
    bool carried;
    bool lost;
};

class CFetchToyLostTest : public CFetchToyStagesTest, public ::testing::WithParamInterface<LostCase>
{
};

// A loose toy farther than LostRange (0.5, measured in full 3D) from the pet is lost: the pet aims at it
// again. A toy the pet holds or picked in this throw is never lost.
TEST_P(CFetchToyLostTest, LosesOnlyALooseToyBeyondTheRange)
{
    const LostCase& c = GetParam();
    Start(0);
    toy->SetCarried(c.carried, c.carried);
    PlaceToy(c.offset);
    EXPECT_EQ(c.lost, toy->CheckLost());
    if (c.lost)
        EXPECT_EQ(0, toy->GetPickState());
}

INSTANTIATE_TEST_SUITE_P(Ranges, CFetchToyLostTest,
                         ::testing::Values(LostCase{"AtTheRange", {0.0f, 0.0f, 0.5f}, false, false},
                                           LostCase{"JustBeyond", {0.51f, 0.0f, 0.0f}, false, true},
                                           LostCase{"AboveThePet", {0.0f, 0.6f, 0.0f}, false, true},
                                           LostCase{"CarriedFarAway", {3.0f, 0.0f, 3.0f}, true, false}),
                         [](const ::testing::TestParamInfo<LostCase>& info) { return info.param.name; });

struct GiveUpCase
{
    const char* name;
    int type;
    Ogre::Vector3 offset;
    float playRange;
    int pickState;
};

class CFetchToyGiveUpTest : public CFetchToyStagesTest, public ::testing::WithParamInterface<GiveUpCase>
{
};

// The first pick-up frame with the toy within PickUpRange of the pet: a carried toy out of the mouth's
// reach (LostRange) makes the pet give up and wait; a pushed toy out of PlayRange makes it aim again.
TEST_P(CFetchToyGiveUpTest, FirstPickUpFrame)
{
    const GiveUpCase& c = GetParam();
    Start(c.type);
    toy->PlayRange = c.playRange;
    PlaceToy(c.offset);
    world->thrown = true;
    EXPECT_THAT(Frames(2), ElementsAre(CToySystem::Pursuit, CToySystem::Pursuit));
    EXPECT_THAT(world->hooks, Contains("ball_pickUp"));
    EXPECT_EQ(c.pickState, toy->GetPickState());
    EXPECT_FALSE(toy->IsHeld());
}

INSTANTIATE_TEST_SUITE_P(Reach, CFetchToyGiveUpTest,
                         ::testing::Values(GiveUpCase{"CarriedAtTheMouth", 0, {0.0f, 0.0f, -0.5f}, 2.0f, 1},
                                           GiveUpCase{"CarriedBehindThePet", 0, {0.0f, 0.0f, 0.9f}, 2.0f, 2},
                                           GiveUpCase{"PushedWithinPlayRange", 3, {0.0f, 0.0f, 0.9f}, 2.0f, 1},
                                           GiveUpCase{"PushedBeyondPlayRange", 3, {0.0f, 0.0f, 0.9f}, 0.5f, 0}),
                         [](const ::testing::TestParamInfo<GiveUpCase>& info) { return info.param.name; });

// Having given up, the pet waits, turns home with nothing in its mouth, and the lost check sends it back
// after the toy still lying there.
TEST_F(CFetchToyStagesTest, AGivenUpPickUpComesHomeEmptyAndIsSentBackAfterTheToy)
{
    Start(0);
    PlaceToy(Ogre::Vector3(0.0f, 0.0f, 0.9f));
    world->thrown = true;
    system->Update(1.0f / 30.0f); // Select -> Pursuit
    world->blends.clear();
    EXPECT_THAT(Frames(4),
                ElementsAre(CToySystem::Pursuit, CToySystem::Pursuit, CToySystem::ComeBack, CToySystem::Pursuit));
    EXPECT_THAT(world->blends, Contains("c_Stand")); // "_wait" missing: the pet stands
    EXPECT_FALSE(Posted(Msg::Attach));
    EXPECT_FALSE(toy->IsHeld());
    EXPECT_EQ(0, toy->GetPickState()); // aiming at the toy again
}

// The user takes the toy out of the playing pet's mouth: the next frames clear the carry and restart the
// game at Select, with the toy off the mouth bone.
TEST_F(CFetchToyStagesTest, TakingTheToyFromThePlayingPetRestartsAtSelect)
{
    Start(0);
    PlaceToy(Ogre::Vector3(0.0f, 0.0f, -0.5f));
    world->thrown = true;
    for (int i = 0; i < 30 * 5 && system->GetStage() != CToySystem::Playing; ++i)
        system->Update(1.0f / 30.0f);
    ASSERT_EQ(CToySystem::Playing, system->GetStage());
    ASSERT_TRUE(toy->IsHeld());
    EXPECT_TRUE(Posted(Msg::Attach));
    world->hooks.clear();

    world->thrown = false; // the user's grab resets the body
    EXPECT_THAT(Frames(2), ElementsAre(CToySystem::Playing, CToySystem::Select));
    EXPECT_FALSE(toy->IsHeld());
    EXPECT_FALSE(toy->IsPicked());
    EXPECT_THAT(world->hooks, Contains("ball_start"));
    EXPECT_THAT(world->hooks, Not(Contains("ball_stop")));
    EXPECT_TRUE(Posted(Msg::Detach));
    EXPECT_TRUE(system->IsPlaying());
}
struct AimCase
{
    const char* name;
    float distance; // flat, from the pet
    float dot;      // of the way to the toy with the pet's facing
    bool reaims;
};

class CFetchToyAimTest : public CFetchToyStagesTest, public ::testing::WithParamInterface<AimCase>
{
};

// Running after a carried toy the pet aims at it again only when it is off to the side: near the toy (within
// NearRange, beyond PickUpRange) below a dot product of 0.4, farther away below 0.5.
TEST_P(CFetchToyAimTest, ReaimsOnlyWhenTheToyIsOffToTheSide)
{
    const AimCase& c = GetParam();
    Start(0);
    world->thrown = true;
    const float side = std::sqrt(1.0f - c.dot * c.dot);
    PlaceToy(Ogre::Vector3(side * c.distance, 0.0f, -c.dot * c.distance)); // the pet faces -z
    toy->aims = 0;
    EXPECT_FALSE(toy->PursuitStep(1.0f / 30.0f));
    EXPECT_EQ(c.reaims ? 1 : 0, toy->aims);
    EXPECT_EQ(0, toy->GetPickState());
}

INSTANTIATE_TEST_SUITE_P(Sides, CFetchToyAimTest,
                         ::testing::Values(AimCase{"NearAhead", 1.5f, 0.41f, false},
                                           AimCase{"NearAside", 1.5f, 0.39f, true},
                                           AimCase{"FarAhead", 3.0f, 0.51f, false},
                                           AimCase{"FarAside", 3.0f, 0.49f, true},
                                           AimCase{"FarBehind", 3.0f, -0.9f, true}),
                         [](const ::testing::TestParamInfo<AimCase>& info) { return info.param.name; });

struct PushCase
{
    const char* name;
    Ogre::Vector3 offset;
    float strengthX, strengthY, hitRange;
    bool pushes;
    Ogre::Vector3 push;
};

class CFetchToyPushTest : public CFetchToyStagesTest, public ::testing::WithParamInterface<PushCase>
{
};

// A pushed toy within HitRange gets (0, StrengthY, 0) plus the flat way from the pet to it times StrengthX
// (not made unit), and the pet aims at it again.
TEST_P(CFetchToyPushTest, PushesAlongTheFlatWayToTheToy)
{
    const PushCase& c = GetParam();
    Start(3);
    ASSERT_EQ(1, toy->GetCarryMode());
    world->thrown = true;
    toy->StrengthX = c.strengthX;
    toy->StrengthY = c.strengthY;
    toy->HitRange = c.hitRange;
    toy->PickUpTime = 0.0f;
    world->hookAnswers["ball_pickUp"] = 0; // the script's pick-up keeps the time at 0: the pet reaches at once
    PlaceToy(c.offset);
    toy->aims = 0;
    world->pushes.clear();
    toy->PursuitStep(1.0f / 30.0f);
    if (!c.pushes)
    {
        EXPECT_TRUE(world->pushes.empty());
        return;
    }
    ASSERT_EQ(1u, world->pushes.size());
    EXPECT_TRUE(world->pushes[0].positionEquals(c.push, 1e-5f)) << world->pushes[0];
    EXPECT_EQ(1, toy->aims);
    EXPECT_EQ(0, toy->GetPickState());
}

INSTANTIATE_TEST_SUITE_P(
    Strengths, CFetchToyPushTest,
    ::testing::Values(PushCase{"Defaults", {0.0f, 0.0f, -0.8f}, 1.0f, 2.0f, 2.0f, true, {0.0f, 2.0f, -0.8f}},
                      PushCase{"AsideAndRaised", {0.3f, 0.2f, -0.6f}, 3.0f, 0.5f, 2.0f, true, {0.9f, 0.5f, -1.8f}},
                      PushCase{"OnlyUp", {0.0f, 0.0f, -0.8f}, 0.0f, 2.0f, 2.0f, true, {0.0f, 2.0f, 0.0f}},
                      PushCase{"NoStrength", {0.0f, 0.0f, -0.8f}, 0.0f, 0.0f, 2.0f, false, {}},
                      PushCase{"BeyondHitRange", {0.0f, 0.0f, -0.8f}, 1.0f, 2.0f, 0.5f, false, {}}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return info.param.name; });

struct BigToyCase
{
    const char* name;
    int type;
    float depth;
    const char* mouthBone;
};

class CFetchToyBigTest : public CFetchToyStagesTest, public ::testing::WithParamInterface<BigToyCase>
{
};

// A carried toy at least 1.0 deep is carried at the bone "Bone18", any other at "Bone20".
TEST_P(CFetchToyBigTest, ADeepToyIsCarriedAtTheBigMouthBone)
{
    const BigToyCase& c = GetParam();
    world->body = manager->getRootSceneNode()->createChildSceneNode("toyBody");
    Ogre::ManualObject* shape = manager->createManualObject();
    shape->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    shape->position(-0.1f, 0.0f, -c.depth / 2.0f);
    shape->position(0.1f, 0.0f, c.depth / 2.0f);
    shape->position(0.0f, 0.1f, 0.0f);
    shape->triangle(0, 1, 2);
    shape->end();
    world->body->attachObject(shape);
    Start(c.type);
    EXPECT_EQ(std::string(c.mouthBone) == "Bone18", toy->IsBigToy());
    toy->Get();
    toy->Release();
    const auto messages = Drain();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(Msg::Attach, messages[0].first);
    EXPECT_THAT(messages[0].second, ElementsAre(c.mouthBone, "ball.mesh"));
    EXPECT_EQ(Msg::Detach, messages[1].first);
    EXPECT_THAT(messages[1].second, ElementsAre(c.mouthBone, "ball.mesh"));
}

INSTANTIATE_TEST_SUITE_P(Depths, CFetchToyBigTest,
                         ::testing::Values(BigToyCase{"Shallow", 0, 0.9f, "Bone20"},
                                           BigToyCase{"OneDeep", 0, 1.0f, "Bone18"},
                                           BigToyCase{"Deep", 2, 1.5f, "Bone18"},
                                           BigToyCase{"DeepButPushed", 3, 1.5f, "Bone20"}),
                         [](const ::testing::TestParamInfo<BigToyCase>& info) { return info.param.name; });

} // namespace

/*
 * Tests the vase kind through the registry with KindFixture. Meshes are made with named
 * animations, the body gets an entity of one of them, and a FixedRandom installed through
 * hl::ScopedServices fixes which breaking animation a fall picks. A start is refused unless the
 * body carries an entity whose skeleton has all three breaking animations. A fall below the floor
 * line breaks the vase once, and the game ends about a second later.
 */
#include "physics/toys/CVase.h"
#include "bus/MessageIds.h"
#include "physics/toys/tests/KindTestSupport.h"
#include "platform/Services.h"

#include <gmock/gmock.h>

#include <algorithm>

using toytest::KindFixture;

namespace
{
/// Always the same number.
class FixedRandom : public hl::IRandom
{
public:
    // next returns the value given at construction on every call, and seed does nothing, so the
    // picks repeat.
    explicit FixedRandom(int value) : value(value) {}
    int next() override { return value; }
    void seed(std::uint32_t) override {}
    int value;
};

class CVaseTest : public KindFixture
{
protected:
    void SetUp() override
    {
        KindFixture::SetUp();
        // vase.mesh has the idle animation and three breaking ones; urn.mesh has only one breaking
        // animation, for the refusal case.
        toytest::MakeAnimatedMesh("vase.mesh", {"Idle", "Play1", "Play2", "Play3"});
        toytest::MakeAnimatedMesh("urn.mesh", {"Idle", "Play1"});
        system->CreateToys();
        vase = dynamic_cast<CVase*>(system->Find("vase"));
        ASSERT_NE(nullptr, vase);
    }
    void Start(const std::string& mesh = "vase.mesh", const std::string& name = "")
    {
        BodyWithEntity(mesh);
        system->StartToy("vase", name, 100, 100);
    }
    long Count(const std::vector<std::string>& log, const std::string& what)
    {
        return std::count(log.begin(), log.end(), what);
    }
    CVase* vase = nullptr;
};

TEST_F(CVaseTest, RefusedWithoutAnEntityOrItsBreakingAnimations)
{
    system->StartToy("vase", "", 100, 100); // a bare body node
    EXPECT_FALSE(system->IsPlaying());
    Start("urn.mesh", "vase"); // an entity with one way of breaking only
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
    // After both refusals no toy remains set as the fake world's current toy.
    EXPECT_EQ(nullptr, world->currentToy);
}

TEST_F(CVaseTest, AFallenVaseBreaksOnceAndEndsTheGameASecondLater)
{
    FixedRandom random(4); // 4 % 3 + 1: the second way of breaking
    hl::Services services = hl::Services::current();
    services.random = &random;
    hl::ScopedServices scoped(services);

    Start();
    ASSERT_TRUE(system->IsPlaying());
    EXPECT_EQ("Idle", vase->Animation().GetAnimationName());
    // A thrown body moves the game from Select to Pursuit.
    world->thrown = true;
    system->Update(0.1f);
    ASSERT_EQ(CToySystem::Pursuit, system->GetStage());

    // The y of -1.2 lies below the line that -1.0 and -1.01 bracket in the other tests.
    world->body->setPosition(-4.0f, -1.2f, 0.6f);
    system->Update(0.1f);
    EXPECT_TRUE(vase->IsBroken());
    EXPECT_EQ("Play2", vase->Animation().GetAnimationName());
    // Breaking makes the body kinematic once and scares the pet once; the counts are checked again
    // after further frames.
    EXPECT_EQ(1, Count(world->calls, "kinematic"));
    EXPECT_EQ(1, Count(world->blends, "c_Stand_Scared"));

    // A broken vase is not chased, and it breaks only once; about a second later the game ends.
    const Ogre::Vector3 petAt = pet->getPosition();
    float broken = 0.0f;
    while (system->GetStage() == CToySystem::Pursuit && broken < 3.0f)
    {
        system->Update(0.1f);
        broken += 0.1f;
    }
    // The tolerance of 0.15 allows one 0.1 s frame plus the float drift of summing 0.1.
    EXPECT_NEAR(1.0f, broken, 0.15f);
    EXPECT_EQ(petAt, pet->getPosition());
    EXPECT_EQ(1, Count(world->calls, "kinematic"));
    EXPECT_EQ(1, Count(world->blends, "c_Stand_Scared"));
    // A cap of 200 frames, 20 seconds of game time.
    for (int i = 0; i < 200 && system->IsPlaying(); ++i)
        system->Update(0.1f);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
}

struct BreakCase
{
    const char* name;
    int random;
    const char* animation;
};

class CVaseBreakTest : public CVaseTest, public testing::WithParamInterface<BreakCase>
{
};

TEST_P(CVaseBreakTest, TheRandomNumberPicksTheWayOfBreaking)
{
    FixedRandom random(GetParam().random);
    hl::Services services = hl::Services::current();
    services.random = &random;
    hl::ScopedServices scoped(services);
    Start();
    ASSERT_TRUE(system->IsPlaying());
    world->body->setPosition(0.0f, -1.01f, 0.0f);
    // FallCheck is called directly, outside the stage machine, so only the choice of breaking
    // animation is tested.
    vase->FallCheck(0.1f);
    EXPECT_EQ(GetParam().animation, vase->Animation().GetAnimationName());
}

// The pick is random % 3 + 1: 0 gives 1, 5 gives 5 % 3 + 1 = 3, and 32767 % 3 = 1 gives 2.
INSTANTIATE_TEST_SUITE_P(Ways, CVaseBreakTest,
                         testing::Values(BreakCase{"Zero", 0, "Play1"}, BreakCase{"Four", 4, "Play2"},
                                         BreakCase{"Five", 5, "Play3"}, BreakCase{"Largest", 32767, "Play2"}),
                         [](const testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

// Together with the break rows at y -1.01, this pins the floor line: at exactly -1.0 the vase
// stays whole.
TEST_F(CVaseTest, AVaseAboveTheFloorLineStaysWhole)
{
    Start();
    ASSERT_TRUE(system->IsPlaying());
    world->body->setPosition(0.0f, -1.0f, 0.0f);
    vase->FallCheck(0.1f);
    EXPECT_FALSE(vase->IsBroken());
    EXPECT_EQ("Idle", vase->Animation().GetAnimationName());
}
} // namespace

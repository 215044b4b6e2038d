#include "physics/toys/CFetchToy.h"
#include "behaviour/scriptLoader.h"
#include "bus/MessageIds.h"
#include "physics/toys/tests/ToyTestSupport.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using ::testing::Contains;
using ::testing::ElementsAre;
using toytest::ToyFixture;

namespace
{
class CFetchToyTest : public ToyFixture
{
protected:
    void SetUp() override
    {
        ToyFixture::SetUp();
        system->CreateToys();
        toy = dynamic_cast<CFetchToy*>(system->Find("toy"));
        ASSERT_NE(nullptr, toy);
    }
    /// Starts a game with the body type given by the toy's table.
    void Start(int type, const std::string& name = "ball")
    {
        world->params["Type"] = static_cast<float>(type);
        system->StartToy("toy", name, 100, 100);
        ASSERT_TRUE(system->IsPlaying());
        Drain();
    }
    CFetchToy* toy = nullptr;
};

TEST_F(CFetchToyTest, InitMakesTheBodyAndPreparesTheGame)
{
    world->hookAnswers["ball_start"] = 0;
    Start(0);
    EXPECT_THAT(world->calls, ElementsAre("load ball", "create 0 ball"));
    EXPECT_EQ(world->body, toy->GetToyNode());
    EXPECT_EQ(world->body, system->GetActiveToyNode());
    EXPECT_EQ(toy, world->currentToy);
    EXPECT_EQ(0, toy->GetCarryMode());
    EXPECT_EQ("c_Stand", world->blends.front());
    EXPECT_EQ("ball_start", world->hooks.front());
    EXPECT_EQ(-1, toy->GetTurnPhase());
    EXPECT_FALSE(toy->IsBigToy());
    system->StopToy();
    Start(3, "cube");
    EXPECT_EQ(1, toy->GetCarryMode());
}

struct RefusalCase
{
    const char* name;
    float type;
    bool mesh;
    bool body;
};

class CFetchToyRefusalTest : public CFetchToyTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(CFetchToyRefusalTest, IsRefusedWithThePetLeftFree)
{
    const RefusalCase& c = GetParam();
    world->params["Type"] = c.type;
    world->meshes = c.mesh;
    world->bodies = c.body;
    // The pet stands away from home: a refusal must neither send it back nor end a game that never began.
    const Ogre::Vector3 away = pet->getPosition() + Ogre::Vector3(-2.0f, 0.0f, 1.0f);
    pet->setPosition(away);
    system->StartToy("toy", "ball", 100, 100);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
    EXPECT_EQ(nullptr, toy->GetToyNode());
    EXPECT_EQ(nullptr, world->currentToy);
    EXPECT_EQ(away, pet->getPosition());
    EXPECT_THAT(world->hooks, ::testing::Not(Contains("ball_stop")));
    for (const auto& message : Drain())
        EXPECT_NE(Msg::ResizeWindow, message.first); // the window was never widened
}

INSTANTIATE_TEST_SUITE_P(Refusals, CFetchToyRefusalTest,
                         ::testing::Values(RefusalCase{"TypeFive", 5.0f, true, true},
                                           RefusalCase{"NegativeType", -1.0f, true, true},
                                           RefusalCase{"NoMesh", 0.0f, false, true},
                                           RefusalCase{"NoWorld", 0.0f, true, false}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(CFetchToyTest, MissingHooksFallBackToPetAnimations)
{
    Start(0);
    world->blends.clear();
    toy->SelectStep(0.1f); // TargetPos is home: the pet waits at once
    EXPECT_THAT(world->blends, ElementsAre("c_Stand"));
    world->blends.clear();
    EXPECT_FALSE(toy->TiredStep(0.1f));
    EXPECT_THAT(world->blends, ElementsAre("c_Grovel_Sleep"));
    world->hookAnswers["ball_tired"] = 1;
    EXPECT_TRUE(toy->TiredStep(0.1f));

    // Without "_isTired" the energy decides: 50 is not tired, below it is.
    toy->Energy = 50.0f;
    EXPECT_FALSE(toy->IsTired());
    toy->Energy = 49.9f;
    EXPECT_TRUE(toy->IsTired());
    world->hookAnswers["ball_isTired"] = 0;
    EXPECT_FALSE(toy->IsTired());

    EXPECT_FALSE(toy->PlayStep(0.1f)); // "_playing" missing: keeps playing
    world->hookAnswers["ball_playing"] = 1;
    EXPECT_TRUE(toy->PlayStep(0.1f));
}

TEST_F(CFetchToyTest, TurnSignFollowsTheSideOfTheGoal)
{
    Start(0);
    const Ogre::Vector3 p = pet->getPosition();
    toy->CalculateTurningAngle(p + Ogre::Vector3(2.0f, 5.0f, 0.0f)); // right (height ignored)
    EXPECT_EQ(-1, toy->GetTurnDir());
    EXPECT_NEAR(-Ogre::Math::HALF_PI, toy->GetTurnAngle().valueRadians(), 1e-5);
    toy->CalculateTurningAngle(p + Ogre::Vector3(-2.0f, 0.0f, -2.0f)); // ahead left
    EXPECT_EQ(1, toy->GetTurnDir());
    toy->CalculateTurningAngle(p + Ogre::Vector3(0.0f, 0.0f, -3.0f)); // straight ahead
    EXPECT_EQ(0, toy->GetTurnDir());

    // A left turn of 90 degrees over TurningTotalTime; one more frame at exactly the total time.
    toy->CalculateTurningAngle(p + Ogre::Vector3(-2.0f, 0.0f, 0.0f));
    int frames = 0;
    while (frames < 100 && !toy->Turning(0.2f))
        ++frames;
    EXPECT_EQ(5, frames); // 0.8 s: elapsed 0.8 is not over yet
    const Ogre::Vector3 facing = pet->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_NEAR(-1.0f, facing.x, 0.3f); // turned past the goal by the fifth frame
    EXPECT_NEAR(0.3f, toy->GetOnceTurningTime(), 1e-5);
}

TEST_F(CFetchToyTest, SpeedAndArrivalThresholds)
{
    Start(0);
    toy->TurnSpeed = 0.0f; // the pet keeps its place while the turns run out
    struct
    {
        float distance;
        float speed;
    } cases[] = {{4.0f, 8.0f}, {3.99f, 5.0f}, {10.0f, 8.0f}};
    for (const auto& c : cases)
    {
        // Advance through a pursuit far from the toy: the walking speed follows the distance.
        world->body->setPosition(pet->getPosition() + Ogre::Vector3(0.0f, 0.0f, -c.distance));
        toy->CalculateTurningAngle(world->body->getPosition());
        int frames = 0;
        while (frames < 100 && !toy->Turning(0.5f))
            ++frames;
        ASSERT_LT(frames, 100) << "the turn never ends: " << c.distance;
        toy->PursuitStep(0.0f);
        EXPECT_FLOAT_EQ(c.speed, toy->GetMoveSpeed()) << c.distance;
    }

    // A pet 0.3 from home counts as arrived.
    pet->setPosition(toy->StartPos + Ogre::Vector3(0.3f, 0.0f, 0.0f));
    EXPECT_TRUE(toy->ComeBackStep(0.1f));
    pet->setPosition(toy->StartPos + Ogre::Vector3(0.31f, 0.0f, 0.0f));
    EXPECT_FALSE(toy->ComeBackStep(0.1f));
}

// A toy whose simulation went to no number is never chased: the pet stays where it is, whole.
TEST_F(CFetchToyTest, AToyAtNoNumberNeitherTurnsNorMovesThePet)
{
    Start(0);
    toy->TurnSpeed = 0.0f; // a turn walks the pet on a little: only the chase may move it here
    const Ogre::Vector3 before = pet->getPosition();
    const Ogre::Quaternion facing = pet->getOrientation();
    world->body->translate(Ogre::Vector3(std::nanf(""), 0.0f, 0.0f)); // a place set outright is checked, a move not
    toy->CalculateTurningAngle(world->body->getPosition());
    EXPECT_EQ(0, toy->GetTurnDir());
    for (int frame = 0; frame < 10; ++frame)
    {
        toy->Turning(0.2f);
        toy->PursuitStep(0.1f);
    }
    // Nor does a script's turn by a time or speed that is no number.
    toy->CalculateTurningAngle(pet->getPosition() + Ogre::Vector3(-2.0f, 0.0f, 0.0f));
    toy->Turning(std::nanf(""));
    toy->TurnSpeed = std::nanf("");
    toy->Turning(0.1f);
    toy->TurnSpeed = 0.0f;
    EXPECT_FALSE(pet->getPosition().isNaN());
    EXPECT_FALSE(pet->getOrientation().isNaN());
    EXPECT_TRUE(pet->getOrientation().equals(facing, Ogre::Degree(30))) << "turned by more than the last step";
    EXPECT_TRUE(pet->getPosition().positionEquals(before, 1.0f)) << "the pet ran off to " << pet->getPosition() << " from " << before;
}

TEST_F(CFetchToyTest, MouthMessagesUseTheMouthBone)
{
    Start(0);
    toy->Get();
    EXPECT_TRUE(toy->IsHeld());
    auto messages = Drain();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(Msg::Attach, messages[0].first);
    EXPECT_THAT(messages[0].second, ElementsAre("Bone20", "ball.mesh"));

    toy->Release();
    EXPECT_FALSE(toy->IsHeld());
    EXPECT_EQ(1, world->launches);
    EXPECT_FALSE(world->proxy);
    // Placed in front of the mouth: the bone's length along the facing, raised by its height.
    const Ogre::Vector3 expected = pet->getPosition() + Ogre::Vector3(0.0f, 0.2f, -world->mouth.length());
    EXPECT_TRUE(expected.positionEquals(world->body->getPosition(), 1e-4f));
    messages = Drain();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(Msg::Detach, messages[0].first);
    EXPECT_THAT(messages[0].second, ElementsAre("Bone20", "ball.mesh"));
    EXPECT_THAT(world->bones, Contains("Bone20"));
}

TEST_F(CFetchToyTest, PlayAnimationCoolsDown)
{
    Start(0);
    world->blends.clear();
    toy->PlayAnimation("a", 0.1f, true);
    toy->PlayAnimation("b", 0.1f, true); // within 0.3 s: nothing
    toy->Tick(0.3f);
    toy->PlayAnimation("a", 0.1f, true); // already playing: no cool-down
    toy->PlayAnimation("c", 0.1f, true);
    EXPECT_THAT(world->blends, ElementsAre("a", "a", "c"));
}

TEST_F(CFetchToyTest, NodeReadersAreHarmlessBetweenGames)
{
    EXPECT_EQ(Ogre::Vector3::ZERO, toy->GetToyPosition());
    EXPECT_EQ(Ogre::Vector3::ZERO, toy->GetToyPos());
    toy->SetToyPos(Ogre::Vector3(1.0f, 2.0f, 3.0f));
    toy->SetToyScale(Ogre::Vector3(2.0f, 2.0f, 2.0f));
    toy->UpdateDir();
    toy->Get();
    toy->Release();
    EXPECT_FALSE(toy->IsHeld());
    EXPECT_TRUE(Drain().empty());
}

/// The fetch game with the content's Lua hooks.
class CFetchToyGameScriptTest : public CFetchToyTest
{
protected:
    void SetUp() override
    {
        CFetchToyTest::SetUp();
        host.SetScriptFolder(emptyScripts.Path());
        host.Init();
        std::ifstream in(std::string(HL_SOURCE_DIR) + "/content/luascripts/Toys.lua");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(host.DoString(text.str()));
        world->hookFunction = [this](const std::string& f, CToy* t) { return host.CallToyFunction(f, t); };
    }
    hltest::TempFolder emptyScripts{"hl-toys-empty"};
    scriptLoader host;
};

TEST_F(CFetchToyGameScriptTest, ABallIsFetchedPlayedWithAndTheGameEnds)
{
    ScriptStrings2D rows;
    ASSERT_TRUE(host.GetTable2D("toy", rows));
    EXPECT_EQ(8u, rows.size());
    Start(0);
    const Ogre::Vector3 home = pet->getPosition();
    EXPECT_FLOAT_EQ(1.2f, toy->PickUpRange); // set by ball_start
    system->Update(1.0f / 30.0f);
    EXPECT_EQ(CToySystem::Select, system->GetStage());
    world->thrown = true; // the user throws the ball
    std::vector<int> stages;
    int frames = 0;
    while (system->IsPlaying() && frames < 30 * 60)
    {
        system->Update(1.0f / 30.0f);
        if (stages.empty() || stages.back() != system->GetStage())
            stages.push_back(system->GetStage());
        ++frames;
    }
    EXPECT_THAT(stages, ElementsAre(CToySystem::Pursuit, CToySystem::ComeBack, CToySystem::Playing, CToySystem::Ending,
                                    CToySystem::Stopped));
    EXPECT_TRUE(home.positionEquals(pet->getPosition(), 1e-4f));
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
    EXPECT_THAT(world->hooks, Contains("ball_stop"));
    EXPECT_THAT(world->blends, Contains("c_Stand_LowHead_Screech")); // no "ball_pickUp": the fallback
    bool attached = false;
    for (const auto& message : Drain())
        attached = attached || message.first == Msg::Attach;
    EXPECT_TRUE(attached);
}

// Hooks that return nothing (as the content's do) ran all the same: only their own animation plays.
TEST_F(CFetchToyGameScriptTest, HooksReturningNothingGetNoFallback)
{
    ASSERT_TRUE(host.DoString(R"(
        function probe_start(t)
            local s = t.StartPos
            t.TargetPos = Vector3(s.x, s.y, s.z - 2)
        end
        function probe_select(t) t:PlayAnimation("c_Stand_Walk", 0.1, true) end
        function probe_turning(t) end
        function probe_tired(t) end
    )"));
    Start(0, "probe");
    world->blends.clear();
    toy->SelectStep(0.1f);
    EXPECT_THAT(world->blends, ElementsAre("c_Stand_Walk"));
    world->blends.clear();
    EXPECT_FALSE(toy->TiredStep(0.1f));
    EXPECT_TRUE(world->blends.empty());
}

TEST_F(CFetchToyGameScriptTest, APickUpHookReturningNothingKeepsItsPickUpTime)
{
    ASSERT_TRUE(host.DoString(R"(
        function ball_pickUp(t) t.PickUpTime = 1.25 end
        pickUpTimes = {}
        function ball_pickUpAction(t) pickUpTimes[#pickUpTimes + 1] = t.PickUpTime end
    )"));
    Start(0);
    system->Update(1.0f / 30.0f);
    world->thrown = true;
    for (int frames = 0; system->GetStage() != CToySystem::ComeBack && frames < 30 * 60; ++frames)
        system->Update(1.0f / 30.0f);
    ASSERT_TRUE(host.DoString("firstPickUpTime = pickUpTimes[1]"));
    lua_State* L = host.GetLuaState();
    lua_getglobal(L, "firstPickUpTime");
    EXPECT_FLOAT_EQ(1.25f, static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    EXPECT_THAT(world->blends, ::testing::Not(Contains("c_Stand_LowHead_Screech")));
}

TEST_F(CFetchToyGameScriptTest, APushedCubeTiresThePet)
{
    Start(3, "cube");
    world->thrown = true;
    system->Update(0.1f);
    int frames = 0;
    while (system->GetStage() != CToySystem::Tired && frames < 30 * 60)
    {
        system->Update(1.0f / 30.0f);
        ++frames;
    }
    EXPECT_EQ(CToySystem::Tired, system->GetStage());
    EXPECT_LT(toy->Energy, 50.0f);
    EXPECT_FALSE(world->pushes.empty());
    system->TireToy();
    for (int i = 0; i < 30 * 10 && system->IsPlaying(); ++i)
        system->Update(1.0f / 30.0f);
    EXPECT_FALSE(system->IsPlaying());
}
} // namespace

namespace
{
TEST_F(CFetchToyGameScriptTest, ScriptsReachTheToyThroughItsClass)
{
    ASSERT_TRUE(host.DoString(R"(
        function probe_start(t)
            local s = t.StartPos
            t.TargetPos = Vector3(s.x, s.y, s.z - 2)  -- walk two units ahead first
            t.TurningTotalTime = 0.5
        end
        function probe_selectAction(t)
            if probed then return end
            probed = true
            local pet = t:GetDogPosition()
            t:UpdateDir()
            probeToyDistance = t:GetDistanceLength()
            probeFlat = t:GetProjectionDistanceLength()
            t:CalculateTurningAngle(pet)
            probeNoTurn = t:GetTurnDir()
            t:CalculateTurningAngle(Vector3(pet.x + 3, pet.y, pet.z))
            probeTurn = t:GetTurnDir()
            probeDot = t:GetDirToyDotResult()
            probeAnimation = t:GetAnimationName()
            probeMouse = t:GetMouseMoveFlag()
            t:SetToyPos(Vector3(-1, -0.9, 0.6))
            probeToyX = t:GetToyPos().x
            t:Trace(true, "light green")
            t:ResetOnceTurningTime()
        end
    )"));
    world->params["Type"] = 0.0f;
    system->StartToy("toy", "probe", 100, 100);
    ASSERT_TRUE(system->IsPlaying());
    EXPECT_EQ(0, toy->GetTurnPhase()); // the target differs from home: the pet walks first
    EXPECT_FLOAT_EQ(0.5f, toy->TurningTotalTime);
    const Ogre::Vector3 target = toy->TargetPos;
    for (int i = 0; i < 200 && toy->GetTurnPhase() != 1; ++i)
        system->Update(1.0f / 30.0f);
    EXPECT_LT(pet->getPosition().distance(target), 0.31f);
    for (int i = 0; i < 60; ++i)
        system->Update(1.0f / 30.0f); // turned back home: "_selectAction" runs
    lua_State* L = host.GetLuaState();
    const auto number = [L](const char* name)
    {
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    };
    EXPECT_GT(number("probeToyDistance"), 0.0);
    EXPECT_NEAR(number("probeToyDistance"), number("probeFlat"), 1e-4); // the toy is at the pet's height
    // The pet faces home (+z) after its turn back: three units along +x lie on its left.
    EXPECT_EQ(0, number("probeNoTurn"));
    EXPECT_EQ(1, number("probeTurn"));
    EXPECT_EQ(0, number("probeMouse"));
    EXPECT_FLOAT_EQ(-1.0f, static_cast<float>(number("probeToyX")));
    // The script's own lines go to the program's bus, as the script host's do.
    CMessageSystem& global = CMessageSystem::Instance();
    bool traced = false;
    ParamList params;
    while (global.QueueLength() > 0)
        traced = (global.PopFront(params) == Msg::ConsoleLine && params.at(0) == "true") || traced;
    EXPECT_TRUE(traced);
}
} // namespace

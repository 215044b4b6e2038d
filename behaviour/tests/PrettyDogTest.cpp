/*
 * Tests a PrettyDog through DogFixture: StartDog starts it, DogTransit asks for transitions, and
 * Tick applies them and advances time. Each exit and each entry is recorded in states.events as
 * "-name" or "+name", which lets the tests check transitions, re-entry into the same state and the
 * carry-over of time. Other tests check the script-facing getters with and without a scene, and
 * script calls queued from another thread. They also cover a failing DogBegin, an endless script
 * stopped by the instruction budget, the bowl states, and the order of the messages a meal state
 * posts.
 */
#include "behaviour/DogStateNames.h"
#include "behaviour/DogTransit.h"
#include "behaviour/GraphAction.h"
#include "behaviour/tests/DogTestFixture.h"
#include "bus/MessageIds.h"

#include <OgreAnimationState.h>
#include <OgreLogManager.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>
#include <thread>

using ::testing::ElementsAre;

namespace
{
// The states with their case numbers as the design lists them.
const char* const kExpectedStates =
    "1 c_Stand_Walk, 2 c_Stand_Run, 3 c_Stand_Smell, 4 c_Stand_Eat, 5 c_Stand_Drink, 6 c_Stand_Screech, "
    "7 c_Stand_Lick_Screen, 8 c_Stand_Shake_Head, 9 c_Stand_Scratch, 10 c_Grovel_Sleep, 11 c_Grovel_Sick, "
    "12 c_Grovel_Sleep_Ear, 13 c_Sit, 14 c_Stand, 15 c_Grovel, 16 c_Stand_Shake, 17 c_Supine, 18 c_Stand_Infolded, "
    "19 tct_Stand_Scratch_Ear, 20 tct_Stand_Shake_Tail, 21 tct_Stand_Dispute, 22 tct_Stand_Stretch, "
    "23 tct_Stand_Bigshit, 24 tct_Stand_Smallshit1, 25 tct_Stand_Smallshit0, 26 tct_Stand_StandToSmell, "
    "27 tct_Sit_Lick_Front_Hand, 28 tct_Grovel_Look, 29 tct_Sit_Breah, 30 c_Stand_LeftEar, 31 c_Stand_LeftHead, "
    "32 c_Stand_RightEar, 33 c_Stand_RightHead, 34 c_Stand_LowHead_Screech, 35 c_Stand_LowHead_lick, "
    "36 c_Stand_TrunHead_Screech, 37 c_Stand_LeftFrontFoot, 38 c_Stand_RightFrontFoot, 39 c_Stand_LeftBackFoot, "
    "40 c_Stand_RightBackFoot, 41 c_Stand_Tail, 42 tct_Stand_Left_Scratch_Ear, 43 tct_Stand_Jump, "
    "44 tct_Stand_Handstand, 45 tct_Stand_TailScreech, 46 c_Sit_Sneeze1, 47 c_Sit_Sneeze2, 48 c_Sit_Grimace, "
    "49 c_Sit_Ear_Screech, 50 tct_Sit_Lick_RightFront_Hand, 51 tct_Grovel_Flat, 52 c_Stand_Click_ShakeHead, "
    "53 c_Stand_Click_Sneezea, 54 c_Stand_Click_head1, 55 c_Stand_Click_head2, 56 c_Stand_Click_LeftFrontFoota, "
    "57 c_Stand_Click_LeftFrontFootb, 58 c_Stand_Click_RightFrontFoota, 59 c_Stand_Click_RightFrontFootb, "
    "60 c_Sit_Click_LeftEar, 61 c_Sit_Click_RightEar, 62 c_Sit_Click_ShakeHead, 63 c_Sit_Click_Sneezea, "
    "64 c_Sit_Click_head1, 65 c_Sit_Click_head2, 66 c_Sit_Click_LeftFrontFoota, 67 c_Sit_Click_RightFrontFoota, "
    "68 c_Grovel_Click_LeftEar, 69 c_Grovel_Click_RightEar, 70 c_Grovel_Click_ShakeHead, 71 c_Grovel_Click_Sneezea, "
    "72 c_Grovel_Click_head1, 73 c_Grovel_Click_LeftFrontFoota, 74 c_Grovel_Click_LeftFrontFootb, "
    "75 c_Grovel_Click_RightFrontFoota, 76 c_Grovel_Click_RightFrontFootb, 77 c_Stand_Fly, 78 c_Stand_DirectJump, "
    "79 c_Stand_Dash, 80 c_Stand_Rake, 81 c_Stand_LeftPat, 82 c_Stand_RightPat";

// Reads "number name," pairs until extraction fails at the end of the text. For example, "1
// c_Stand_Walk," gives (1, "c_Stand_Walk"); the last entry has no comma, so nothing is stripped
// from it.
std::vector<std::pair<int, std::string>> ExpectedStates()
{
    std::vector<std::pair<int, std::string>> states;
    std::istringstream in(kExpectedStates);
    int number = 0;
    std::string name;
    while (in >> number >> name)
    {
        if (name.back() == ',')
            name.pop_back();
        states.emplace_back(number, name);
    }
    return states;
}

class PrettyDogTest : public dogtest::DogFixture
{
};
} // namespace

TEST_F(PrettyDogTest, EveryStateIsReachedByItsNameAndCaseNumberAndReenteredFresh)
{
    StartDog();
    const auto expected = ExpectedStates();
    // Eighty-two states, numbered 1 to 82 with no gaps.
    ASSERT_EQ(82u, expected.size());
    GraphAction& graph = *dog->Graph();
    for (const auto& [number, name] : expected)
    {
        SCOPED_TRACE(name);
        // The name alone must map to the listed case number.
        EXPECT_EQ(number, FindDogStateCase(name));
        // By name through the graph and the dispatcher, then once more into the same state.
        for (int round = 0; round < 2; ++round)
        {
            states.events.clear();
            // In the second round before equals name, so the events "-name" and "+name" prove that
            // entering the current state leaves it and enters it again rather than being skipped.
            const std::string before = CurrentName();
            ASSERT_TRUE(DogTransit::DispatchTransit(*dog, graph.FindAction(name)));
            // A zero tick applies the dispatched transition without advancing time.
            Tick(0.0f);
            ASSERT_EQ(name, CurrentName());
            EXPECT_EQ(number, Current()->GetCaseNumber());
            EXPECT_THAT(states.events, ElementsAre("-" + before, "+" + name));
            EXPECT_EQ(name, blender.GetAnimationName());
            EXPECT_EQ(name, dog->GetAnimationName());
        }
        // After both rounds, the cache holds the case number for the action.
        EXPECT_EQ(number, cache.Get(graph.FindAction(name)));
    }
    // Indices 0 and 83 lie just outside 1 to 82 and are refused.
    EXPECT_FALSE(DogTransit::TransitByIndex(*dog, 0));
    EXPECT_FALSE(DogTransit::TransitByIndex(*dog, 83));
}

TEST_F(PrettyDogTest, ReenteringAStateStartsAfreshAtTheTimeRemainder)
{
    StartDog();
    // c_Stand lasts 2.2 s, and its only transition leads back to itself, so the next state is
    // c_Stand again.
    dog->GetOddsTable().InsertState("c_Stand", 2.2f);
    dog->GetOddsTable().InsertTransition("c_Stand", "c_Stand", 1.0f);
    DogTransit::TransitByName(*dog, "c_Stand");
    Tick(0.0f);
    states.events.clear();
    Tick(0.25f, 12); // 3 s: the 2.2 s are up, the third cycle runs out at 3 s
    EXPECT_TRUE(states.events.empty());
    dog->Tick(0.25f); // the cycle has ended: on to the next state, here the same one
    ASSERT_THAT(states.events, ElementsAre("-c_Stand", "+c_Stand"));
    // 3.25 s elapsed with 1 s cycles leaves 0.25 s, which is carried into the new state.
    EXPECT_NEAR(0.25f, dog->GetTimeRemainder(), 1e-4);
    // The new state's own clock restarts, but its animation starts at the remainder, so the
    // overshoot is not lost.
    EXPECT_FLOAT_EQ(0.0f, Current()->GetData().Elapsed);
    EXPECT_NEAR(dog->GetTimeRemainder(), Current()->GetData().Animation->getTimePosition(), 1e-4);
    // The last script call recorded in calls names the state just entered.
    EXPECT_THAT(Eval("calls[#calls]"), "c_Stand");
}

TEST_F(PrettyDogTest, TimeRemainderIsElapsedModuloLength)
{
    StartDog();
    const struct
    {
        float elapsed, length, remainder;
    } cases[] = {{2.5f, 1.0f, 0.5f}, {0.8f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.3f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        dog->SetTimeRemainder(c.elapsed, c.length);
        EXPECT_NEAR(c.remainder, dog->GetTimeRemainder(), 1e-5) << c.elapsed << " / " << c.length;
    }
}

TEST_F(PrettyDogTest, ScriptMethodsAnswerWithoutSceneBeforeInit)
{
    // Built from links alone, with no StartDog, so there is no scene; each getter must answer zero
    // or null.
    PrettyDog bare(DogLinks{&blender, &host, nullptr, &path, &cache, &activity, nullptr});
    EXPECT_EQ(0.0f, bare.GetDistanceWithCamera());
    EXPECT_EQ(Ogre::Vector2::ZERO, bare.GetScreenPos());
    EXPECT_EQ(Ogre::Vector2::ZERO, bare.GetWindowSize());
    EXPECT_EQ(Ogre::Vector3::ZERO, bare.GetDogPosition());
    EXPECT_EQ(Ogre::Vector3::ZERO, bare.GetDogDirection());
    EXPECT_EQ(nullptr, bare.GetAnimationState("c_Stand"));
}

TEST_F(PrettyDogTest, ScriptMethodsReachTheSceneAndTheWindow)
{
    StartDog();
    // z = 4 and a 30 degree yaw are what the script below expects as position and direction.
    world.dogNode->setPosition(0, 0, 4);
    world.dogNode->yaw(Ogre::Degree(30));
    Run(R"(
        local d = gDog
        assert(d:GetDistanceWithCamera() == 6)
        local p = d:GetDogPosition(); assert(p.z == 4)
        local r = d:GetDogDirection(); assert(math.abs(r.y - 30) < 1e-3, r.y)
        d:MoveToScreen(Vector2(12, 34))
        local s = d:GetScreenPos(); assert(s.x == 12 and s.y == 34)
        local w = d:GetWindowSize(); assert(w.x == 300 and w.y == 300)
        assert(d:GetAnimationName() == "c_Stand")
        d:SendMessage("open http://x")
        local odds = StateTransitOdds(); odds:InsertState("c_Sit", 3)
        d:SetStateOdds(odds)
    )");
    // SetStateOdds replaces the table, so only c_Sit remains.
    EXPECT_EQ(1u, dog->GetOddsTable().States.count("c_Sit"));
    EXPECT_EQ(1u, dog->GetOddsTable().States.size());
    EXPECT_EQ(3.0f, dog->GetStateOdds("c_Sit").Duration);
    // An unknown state reads as a zero duration.
    EXPECT_EQ(0.0f, dog->GetStateOdds("c_Grovel").Duration);
    // SendMessage posts one CommandLine message whose first parameter is the script's text.
    ASSERT_EQ(1u, Posted(Msg::CommandLine).size());
    EXPECT_EQ("open http://x", Posted(Msg::CommandLine)[0][0]);
    Run("gDog:ClearStateOdds()");
    EXPECT_TRUE(dog->GetOddsTable().States.empty());
}

TEST_F(PrettyDogTest, ScriptEventsFromOtherThreadsArriveOnTheNextTick)
{
    // event_ping counts its calls and keeps the dog it was given; event_boom raises an error.
    StartDog("function event_ping(dog) pinged = (pinged or 0) + 1; pingDog = dog end\n"
             "function event_boom(dog) error('boom') end");
    // Both calls are only queued from the other thread; join makes sure both are in the queue
    // before the checks.
    std::thread network(
        [this]
        {
            dog->QueueCallScript("event_ping");
            dog->QueueCallScript("event_boom");
        });
    network.join();
    // Nothing has run yet: queued calls wait for the dog's next tick.
    EXPECT_EQ("nil", Eval("pinged"));
    testing::internal::CaptureStdout();
    Tick();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("1", Eval("pinged"));
    // The dog passed to the event function is the same object as the global gDog.
    EXPECT_EQ("true", Eval("pingDog == gDog"));
    // No state takes a script event: each one says so on the standard output.
    EXPECT_EQ("Event was not consumed! [EvCallScript]\nEvent was not consumed! [EvCallScript]\n", out);
    EXPECT_TRUE(Posted(Msg::Warning).empty()); // the failing event function is dropped silently
}

TEST_F(PrettyDogTest, BeginFailureIsLoggedAndBoxedAndAsksTheClientToClose)
{
    // Collects engine log lines at normal level or above, to check that the failure text was
    // logged.
    struct EngineLines : Ogre::LogListener
    {
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool, const Ogre::String&,
                           bool&) override
        {
            if (level >= Ogre::LML_NORMAL)
                lines.push_back(message);
        }
        std::vector<std::string> lines;
    } engine;
    Ogre::Log* log = Ogre::LogManager::getSingleton().getDefaultLog();
    log->addListener(&engine);
    // DogBegin raises an error during start, which must show one box and ask for one exit.
    StartDog("function DogBegin(dog) error('no start') end");
    log->removeListener(&engine);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Luabind call_function failed", boxes.boxes[0].caption);
    // Position 0 means the box text begins with this prefix; the script's own error text follows.
    EXPECT_EQ(0u, boxes.boxes[0].text.find("HsqState::Begin luabind call_function failed:"));
    EXPECT_NE(std::string::npos, boxes.boxes[0].text.find("no start"));
    EXPECT_EQ(1, exitRequests);
    // The same text as the box was written to the engine log.
    EXPECT_NE(std::find(engine.lines.begin(), engine.lines.end(), boxes.boxes[0].text), engine.lines.end());
    // The pet goes on until the client closes.
    Tick(0.05f, 5);
    EXPECT_NE(nullptr, Current());
}

TEST_F(PrettyDogTest, EndlessPetCallIsStoppedAndNamed)
{
    StartDog("function event_spin(dog) while true do end end");
    // The budget counts instructions per call; event_spin never ends, so it exhausts the budget.
    host.SetInstructionBudget(100000);
    Posted(Msg::ConsoleLine);
    dog->CallScript("event_spin");
    const auto lines = Posted(Msg::ConsoleLine);
    ASSERT_EQ(1u, lines.size());
    // The console line names both the call and the budget.
    EXPECT_NE(std::string::npos, lines[0].at(0).find("script stopped: event_spin ran more than 100000 instructions"));
    // The pet goes on: the next call runs with a full budget.
    host.DoString("ran = 1");
    EXPECT_EQ("1", Eval("ran"));
}

TEST_F(PrettyDogTest, BowlStatesSetOutTheBowlAndEndTheActivity)
{
    StartDog();
    // The avatar handler answers message 51 by setting the eating code; here the test does.
    const struct
    {
        const char* state;
        const char* next;
        int message;
        int effect;
        int activityAfter;
    } cases[] = {
        {"c_Stand_Eat", "c_Stand", 51, 1, 0},
        {"c_Stand_Drink", "c_Stand", 52, 0, 0},
        {"c_Stand_Smell", "c_Stand", 51, 1, 0}, // no meal follows: the code must not stay at 1
        {"c_Stand_Smell", "c_Stand_Eat", 51, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " -> " + c.next);
        DogTransit::TransitByName(*dog, c.state);
        Tick(0.0f);
        ASSERT_EQ(c.state, CurrentName());
        const auto posted = Posted(c.message);
        ASSERT_FALSE(posted.empty());
        // Entering a bowl state posts its message with "1" and "1" and shows the bowl.
        EXPECT_THAT(posted.back(), ElementsAre("1", "1"));
        EXPECT_TRUE(world.bowl->getVisible());
        // Stands in for the avatar handler's reply to message 51.
        activity.SetState(1);
        stoppedEffects.clear();
        DogTransit::TransitByName(*dog, c.next);
        Tick(0.0f);
        EXPECT_THAT(stoppedEffects, ElementsAre(c.effect));
        // Activity drops back to 0 unless the meal goes on, as it does from smelling into eating.
        EXPECT_EQ(c.activityAfter, activity.GetState());
        // The bowl stays out only while the next state is eating.
        EXPECT_EQ(std::string(c.next) == "c_Stand_Eat", world.bowl->getVisible());
        messages.clear();
    }
}

TEST_F(PrettyDogTest, SmellingPostsTheMealBeforeItsBlendAndBlendsInTheTimeOfItsAction)
{
    // Smelling and eating play a sound of their action: the blend posts it, so the order of the meal's message
    // and the sound's tells what came first. Smelling blends in its action's own time, walking in the default.
    StartDog(R"(
for i, name in ipairs(actionName) do
    if name == "c_Stand_Smell" or name == "c_Stand_Eat" then
        actionName[i] = { name, { "blend", "0.2" }, { "sound", "sniff.wav" } }
    end
end
)");
    const struct
    {
        const char* state;
        std::vector<int> order;
        float blend;
    } cases[] = {
        {"c_Stand_Smell", {Msg::Eat, Msg::TimedSound}, 0.2f},
        {"c_Stand_Eat", {Msg::TimedSound, Msg::Eat}, 0.2f},
        {"c_Stand_Walk", {}, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        DogTransit::TransitByName(*dog, "c_Stand");
        Tick(0.0f);
        blender.AddTime(1.0f); // every fade is over, the pet's state left as it is
        Posted(Msg::Eat);
        messages.clear();
        DogTransit::TransitByName(*dog, c.state);
        Tick(0.0f);
        ASSERT_EQ(c.state, CurrentName());
        // Keeps only the two ids whose order matters, in posting order.
        std::vector<int> order;
        for (const ActionMessage& m : messages)
            if (m.id == Msg::Eat || m.id == Msg::TimedSound)
                order.push_back(m.id);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(blender.GetAnimationName(), c.state);
        EXPECT_FLOAT_EQ(blender.GetDuration(), c.blend);
    }
}

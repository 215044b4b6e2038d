/*
 * Tests the Lua bindings of the behaviour layer. With no interpreter, every registration step
 * returns the same code, and RegisterAllScriptBindings returns 14. With a host, the tests check
 * the global functions against the fixture's random source and desktop, the Lua 5.1 names the
 * scripts use, and odds, sequence events and sequence lists built in Lua and read back in C++.
 * They also cover field lookups that answer empty on bad input, and the CToy class, whose
 * properties write through to the C++ object and whose Report and Trace overloads post messages 29
 * and 28.
 */
#include "behaviour/BehaviourTypeBindings.h"
#include "behaviour/CToy.h"
#include "behaviour/ScriptDesktop.h"
#include "behaviour/ScriptFieldLookup.h"
#include "behaviour/ScriptGlobals.h"
#include "behaviour/ScriptRegistration.h"
#include "behaviour/SequenceEvent.h"
#include "behaviour/SequenceList.h"
#include "behaviour/tests/BehaviourTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

using behaviourtest::DrainMessages;
using ::testing::ElementsAre;

TEST(ScriptBindingsRegistrationTest, EveryStepRefusesWithoutAnInterpreter)
{
    using Step = int (*)(lua_State*);
    // Thirteen registration steps, each taking only the interpreter.
    const Step steps[] = {
        RegisterPrettyDog,
        RegisterStateOdds,
        RegisterStateTransitOdds,
        RegisterActionDogState,
        RegisterActionDogMove,
        RegisterActionDogMoveScreen,
        RegisterActionDogRotate,
        RegisterActionCameraMove,
        RegisterActionCameraRotate,
        RegisterSequenceEvent,
        RegisterSequenceList,
        RegisterInstalledPetRecords,
        RegisterCToy,
    };
    for (const Step step : steps)
        EXPECT_EQ(static_cast<int>(0x80000001u), step(nullptr));
    EXPECT_EQ(static_cast<int>(0x80000001u), RegisterScriptGlobals(nullptr, nullptr));
    // 14 matches the thirteen steps above plus the globals step.
    EXPECT_EQ(14, RegisterAllScriptBindings(nullptr, nullptr));
}

namespace
{
class ScriptBindingsTest : public behaviourtest::ScriptHostTest
{
};
} // namespace

TEST_F(ScriptBindingsTest, GlobalsAnswerFromTheDesktopAndTheRandomSource)
{
    // CRandom(1, 6) gives 1 + 4 % 6 = 5, and the swapped bounds (6, 1) give 1 + 12345 % 6 = 4. The
    // first value is repeated, so the checks hold whether or not CRandom(3, 3) draws a value.
    random.values = {4, 4, 12345};
    Run(R"(
        assert(CRandom(3, 3) == 3)
        assert(CRandom(1, 6) == 1 + 4 % 6)
        assert(CRandom(6, 1) == 1 + 12345 % 6)
        local size = GetScreenSize()
        assert(size.x == 1600 and size.y == 900)
        assert(select('#', GetDesktopWindowSize(0, 0)) == 0)
        LogMessage(1, "ignored")
        LuaMessage("text", "caption")
        local v = Vector3(1, 2, 3)
        v.z = 9
        assert(v.x == 1 and v.y == 2 and v.z == 9)
        local w = Vector2()
        w.x, w.y = 4, 5
        assert(w.x == 4 and w.y == 5))");
    // Only LuaMessage shows a box; LogMessage shows none.
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("text", boxes.boxes[0].text);
    EXPECT_EQ("caption", boxes.boxes[0].caption);
}

TEST(ScriptBindingsGlobalsTest, CRandomStaysWithinItsBounds)
{
    // ScopedServices installs the generator seeded with 7 for this scope only; 200 draws must all
    // stay between 1 and 6.
    hl::LcgRandom lcg(7);
    hl::Services services = hl::Services::current();
    services.random = &lcg;
    hl::ScopedServices scope(services);
    for (int i = 0; i < 200; ++i)
    {
        const int value = CRandom(1, 6);
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 6);
    }
}

TEST_F(ScriptBindingsTest, Lua51FunctionsTheScriptsUseAreThere)
{
    // table.getn, math.mod, unpack, loadstring and string.gfind are Lua 5.1 names, and the scripts
    // call them.
    Run(R"(
        assert(table.getn({ 1, 2, 3 }) == 3)
        assert(math.mod(7, 3) == 1)
        assert(select('#', unpack({ 1, 2 })) == 2)
        assert(loadstring("return 5")() == 5)
        for w in string.gfind("a b", "%a") do last = w end
        assert(last == "b"))");
}

TEST_F(ScriptBindingsTest, BehaviourTypesWorkFromScripts)
{
    // InsertState returns 0 for a new name and 1 for a name already present. InsertTransition
    // returns 1 from c_Sit, which is not an inserted state, and 0 from c_Stand. RemoveTransition
    // of an absent target returns 1. The second ActionDogState replaces the first, so the event
    // reports c_Stand with 3 times, while moves and rotations go into their lists.
    Run(R"(
        local odds = StateTransitOdds()
        assert(odds:InsertState("c_Stand", 2) == 0)
        assert(odds:InsertState("c_Stand", 3) == 1)
        assert(odds:InsertTransition("c_Sit", "c_Stand", 1) == 1)
        assert(odds:InsertTransition("c_Stand", "c_Sit", 1) == 0)
        local one = StateOdds("c_Sit", 1.5)
        assert(one.Name == "c_Sit" and one.Duration == 1.5)
        assert(one:InsertTransition("c_Stand", 2) == 0 and one:RemoveTransition("c_Grovel") == 1)

        event = SequenceEvent(ActionDogState("c_Sit", 2, 1))
        event:PushAction(ActionDogState("c_Stand", 1, 3))
        event:PushAction(ActionDogMove(Vector3(1, 0, 0), 2, 0))
        event:PushAction(ActionDogMoveScreen(Vector2(5, 6), 1, 0))
        event:PushAction(ActionDogRotate(Vector3(0, 90, 0), 1, 45))
        event:PushAction(ActionCameraMove(Vector3(0, 0, 5), 1, 0, true))
        event:PushAction(ActionCameraRotate(Vector3(0, 0, 0), 1, 0))
        assert(event.mActionDogState.StateName == "c_Stand" and event.mActionDogState.Times == 3)

        sequence = SequenceList()
        sequence:PushEvent({ state = { name = "c_Sit" } })
        sequence:PushEvent(event)
        sequence:SetPriority(2))");
    lua_State* L = host.GetLuaState();
    // object_cast gives the C++ object behind the global, so the checks below see what the script
    // built.
    const auto* event = luabind::object_cast<SequenceEvent*>(luabind::globals(L)["event"]);
    ASSERT_NE(nullptr, event);
    ASSERT_EQ(1u, event->DogMoves.size());
    EXPECT_EQ(Ogre::Vector3(1, 0, 0), event->DogMoves[0].Destination);
    EXPECT_EQ(1u, event->DogMoveScreens.size());
    EXPECT_EQ(1u, event->DogRotates.size());
    ASSERT_EQ(1u, event->CameraMoves.size());
    EXPECT_TRUE(event->CameraMoves[0].LookAtDog);
    EXPECT_EQ(1u, event->CameraRotates.size());

    auto* sequence = luabind::object_cast<SequenceList*>(luabind::globals(L)["sequence"]);
    ASSERT_NE(nullptr, sequence);
    EXPECT_EQ(2, sequence->Priority);
    ASSERT_EQ(2u, sequence->Events.size());
    // A plain table pushed into the list keeps its fields; a SequenceEvent has no state field and
    // reads as nil.
    EXPECT_EQ("c_Sit", GetScriptFieldText(GetScriptField(sequence->Events[0], "state"), "name"));
    EXPECT_EQ(LUA_TNIL, luabind::type(GetScriptField(sequence->Events[1], "state")))
        << "a SequenceEvent in the list is no table";
    // Clear empties the events and also resets the priority to 0.
    sequence->Clear();
    EXPECT_TRUE(sequence->Events.empty());
    EXPECT_EQ(0, sequence->Priority);
}

TEST_F(ScriptBindingsTest, FieldLookupsGiveEmptyAnswersOnScriptErrors)
{
    Run("entry = { state = { name = 'c_Sit', duration = 2 } } number = 5");
    lua_State* L = host.GetLuaState();
    const luabind::object entry = luabind::globals(L)["entry"];
    // The number 2 is read as the text "2".
    EXPECT_EQ("2", GetScriptFieldText(GetScriptField(entry, "state"), "duration"));
    // A field that holds a table has no text and gives an empty string.
    EXPECT_EQ("", GetScriptFieldText(entry, "state"));
    // Looking up a field on a number gives an empty answer instead of a script error, and the
    // stack is left empty.
    EXPECT_EQ("", GetScriptFieldText(luabind::globals(L)["number"], "name"));
    EXPECT_EQ(LUA_TNIL, luabind::type(GetScriptField(luabind::globals(L)["number"], "name")));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptBindingsTest, ToyScriptsReadWriteTheToyAndReport)
{
    CToy toy;
    toy.PickUpRange = 1.5f;
    // The global holds a pointer to toy, so the assignment checked below reaches this object.
    luabind::globals(host.GetLuaState())["toy"] = &toy;
    DrainMessages();
    Run(R"(
        assert(toy.PickUpRange == 1.5)
        toy.TargetPos = Vector3(1, 2, 3)
        toy:SetToyPos(Vector3(4, 5, 6))
        assert(toy:GetToyPosition().z == 6)
        toy:Report("near")
        toy:Trace(true, "green"))");
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), toy.TargetPos);
    const auto messages = DrainMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(29, messages[0].id);
    // Report posts message 29 with "Report" and its argument; Trace posts message 28 with its two
    // arguments as text.
    EXPECT_THAT(messages[0].params, ElementsAre("Report", "near"));
    EXPECT_EQ(28, messages[1].id);
    EXPECT_THAT(messages[1].params, ElementsAre("true", "green"));
}

// Every name the toy scripts use: each property is the field of its name, both ways, each method is there, and
// the overloads of "Report" and "Trace" are told apart by their arguments.
TEST_F(ScriptBindingsTest, TheToyClassGivesScriptsEveryNameOfItsList)
{
    CToy toy;
    luabind::globals(host.GetLuaState())["toy"] = &toy;
    DrainMessages();
    // Member pointers let one loop check that each name reads and writes its own field.
    const std::pair<const char*, float CToy::*> floats[] = {
        {"PickUpTime", &CToy::PickUpTime},
        {"Energy", &CToy::Energy},
        {"Familarity", &CToy::Familarity},
        {"DeltaTime", &CToy::DeltaTime},
        {"PickUpRange", &CToy::PickUpRange},
        {"PlayRange", &CToy::PlayRange},
        {"LostRange", &CToy::LostRange},
        {"HitRange", &CToy::HitRange},
        {"PickGapTime", &CToy::PickGapTime},
        {"NormalSpeed", &CToy::NormalSpeed},
        {"FarSpeed", &CToy::FarSpeed},
        {"NearRange", &CToy::NearRange},
        {"StrengthY", &CToy::StrengthY},
        {"StrengthX", &CToy::StrengthX},
        {"TurningTotalTime", &CToy::TurningTotalTime},
        {"TurnSpeed", &CToy::TurnSpeed},
    };
    const std::pair<const char*, Ogre::Vector3 CToy::*> vectors[] = {
        {"Distance", &CToy::Distance}, {"Direction", &CToy::Direction}, {"TargetPos", &CToy::TargetPos},
        {"StartPos", &CToy::StartPos}, {"ToyPos", &CToy::ToyPos},
    };
    // Values step by whole numbers from 0.25, so each field gets a different value and a name
    // bound to the wrong field fails. Quarters are exact in binary and survive to_string's six
    // decimals.
    float value = 0.25f;
    for (const auto& [name, field] : floats)
    {
        SCOPED_TRACE(name);
        toy.*field = value;
        Run(std::string("assert(toy.") + name + " == " + std::to_string(value) + ")\ntoy." + name + " = " +
            std::to_string(value + 100) + "\n");
        EXPECT_FLOAT_EQ(value + 100, toy.*field);
        value += 1.0f;
    }
    for (const auto& [name, field] : vectors)
    {
        SCOPED_TRACE(name);
        toy.*field = Ogre::Vector3(value, 1, 2);
        Run(std::string("assert(toy.") + name + ".x == " + std::to_string(value) + ")\ntoy." + name +
            " = Vector3(3, 4, " + std::to_string(value) + ")\n");
        EXPECT_EQ(Ogre::Vector3(3, 4, value), toy.*field);
        value += 1.0f;
    }
    for (const char* method : {"PlayAnimation",
                               "Report",
                               "Trace",
                               "GetDistanceLength",
                               "GetProjectionDistanceLength",
                               "MoveForward",
                               "GetAnimationName",
                               "UpdateDir",
                               "GetDogPosition",
                               "GetToyPosition",
                               "CalculateTurningAngle",
                               "TurningKeepTuringSpeed",
                               "Turning",
                               "GetTurnDir",
                               "GetDirToyDotResult",
                               "Release",
                               "Get",
                               "ResetOnceTurningTime",
                               "GetMouseMoveFlag",
                               "SetToyScale",
                               "SetToyPos",
                               "GetToyPos"})
        Run(std::string("assert(type(toy.") + method + ") == 'function', '" + method + "')");

    // A distance of (3, 4, 0) has length 5.
    toy.Distance = Ogre::Vector3(3, 4, 0);
    toy.Direction = Ogre::Vector3(0, 0, 2);
    Run(R"(
        assert(toy:GetDistanceLength() == 5)
        assert(toy:GetProjectionDistanceLength() == 2)
        toy:Report(1.5)
        toy:Report("text")
        toy:Trace(2.5, "light red")
        toy:Trace("line", "light green")
        toy:Trace(false, "light yellow"))");
    const auto messages = DrainMessages();
    ASSERT_EQ(5u, messages.size());
    EXPECT_EQ(29, messages[0].id);
    EXPECT_THAT(messages[0].params, ElementsAre("Report", "1.5"));
    EXPECT_EQ(29, messages[1].id);
    EXPECT_THAT(messages[1].params, ElementsAre("Report", "text"));
    EXPECT_EQ(28, messages[2].id);
    EXPECT_THAT(messages[2].params, ElementsAre("2.5", "light red"));
    EXPECT_EQ(28, messages[3].id);
    EXPECT_THAT(messages[3].params, ElementsAre("line", "light green"));
    EXPECT_EQ(28, messages[4].id);
    EXPECT_THAT(messages[4].params, ElementsAre("false", "light yellow"));
}

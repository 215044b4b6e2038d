// The behaviour scripts, run in a plain Lua state against the generated skeleton.
#include "content/tests/ContentFixtures.h"

#include <OgreAnimation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <set>

namespace
{
// rfind with position 0 only compares at the start, so this is a prefix test; "t_Stand_Sit"
// passes, "c_Stand" does not.
bool IsTransit(const std::string& name)
{
    return name.rfind("t_", 0) == 0;
}

// Shortest route by breadth-first search, as the action graph walks it (all weights are 1).
std::vector<std::string> Route(const std::multimap<std::string, std::string>& out, const std::string& from,
                               const std::string& to)
{
    // Each reached action maps to the action it was reached from; the source maps to itself so it
    // counts as reached and is never queued again.
    std::map<std::string, std::string> previous{{from, from}};
    std::deque<std::string> queue{from};
    while (!queue.empty())
    {
        const std::string at = queue.front();
        queue.pop_front();
        // equal_range yields every out-edge of the current action; emplace succeeds only on the
        // first visit, so each action is queued once and keeps the predecessor from the earliest
        // breadth-first level, which makes the route a shortest one.
        auto [first, last] = out.equal_range(at);
        for (auto it = first; it != last; ++it)
            if (previous.emplace(it->second, at).second)
                queue.push_back(it->second);
    }
    // An unreachable target gives an empty route; from equal to to gives a route of that one
    // action.
    if (!previous.count(to))
        return {};
    // Walking back from the target and inserting each predecessor at the front; with edges A->B
    // and B->C, previous is {A:A, B:A, C:B} and the route grows C, then B C, then A B C, both ends
    // included.
    std::vector<std::string> route{to};
    for (std::string at = to; at != from; at = previous[at])
        route.insert(route.begin(), previous[at]);
    return route;
}
} // namespace

class ContentScriptsTest : public ::testing::Test
{
protected:
    // Each test gets its own loaded content and a fresh Lua state, so globals set by one test
    // never reach another.
    LoadedContent content;
    ScriptSandbox lua;
};

TEST_F(ContentScriptsTest, ActionsAreTheStatesAndTransitionsWithAnimations)
{
    const auto actions = lua.ActionNames();
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), "c_Stand");
    Ogre::SkeletonPtr skeleton = content.Skeleton();
    std::set<std::string> seen;
    for (const auto& a : actions)
    {
        // A duplicate is only reported, while an action without an animation ends the test, since
        // getAnimation would need it.
        EXPECT_TRUE(seen.insert(a).second) << a << " is listed twice";
        ASSERT_TRUE(skeleton->hasAnimation(a)) << a;
        EXPECT_GT(skeleton->getAnimation(a)->getLength(), 0.0f) << a;
    }
    for (const auto& s : StateNames())
        EXPECT_TRUE(seen.count(s)) << s << " is no action";
    // With 82 states, the list must hold exactly 90 distinct actions.
    EXPECT_EQ(seen.size() - StateNames().size(), 8u) << "two transitions between each pair of neighbouring postures";
}

TEST_F(ContentScriptsTest, ActionPropertiesAreBlendTimesAndSoundsThatTheBuildMakes)
{
    // Each recipe line that is neither empty nor starts with '#' names a sound by its first word,
    // up to the first space or tab; a line "x 1 2" yields "x".
    std::ifstream recipe(SourceDir() + "/content/sounds-src/sounds.txt");
    ASSERT_TRUE(recipe) << "the sample sound recipe";
    std::set<std::string> sounds;
    for (std::string line; std::getline(recipe, line);)
        if (!line.empty() && line[0] != '#')
            sounds.insert(line.substr(0, line.find_first_of(" \t")));
    // Entries of actionName that are tables carry the action name first and its properties after
    // it; only items 2 onward are collected, and plain string entries add none.
    ASSERT_EQ(lua.Run(R"(
        properties = {}
        for _, entry in ipairs(actionName) do
            if type(entry) == "table" then
                for i = 2, #entry do table.insert(properties, entry[i]) end
            end
        end)"),
              "");
    lua_State* L = lua.L();
    lua_getglobal(L, "properties");
    // The number of collected properties, each a pair of key and value.
    const auto n = luaL_len(L, -1);
    ASSERT_GT(n, 0);
    int soundCount = 0;
    for (lua_Integer i = 1; i <= n; ++i)
    {
        // Stack: the properties table, then property i, then its key and its value, the value read
        // through -2 because the key push moved the property down; popping three leaves only the
        // properties table for the next round.
        lua_rawgeti(L, -1, i);
        lua_rawgeti(L, -1, 1);
        lua_rawgeti(L, -2, 2);
        // lua_tostring converts a number in place, so a numeric blend time arrives as text and is
        // parsed back with stof.
        const std::string key = lua_tostring(L, -2), value = lua_tostring(L, -1);
        lua_pop(L, 3);
        // A blend time must lie in (0, 0.5] seconds; every other key must be "sound" and name a
        // sound from the recipe.
        if (key == "blend")
        {
            EXPECT_GT(std::stof(value), 0.0f);
            EXPECT_LE(std::stof(value), 0.5f);
        }
        else
        {
            ASSERT_EQ(key, "sound");
            EXPECT_TRUE(sounds.count(value)) << value << " is no sample sound";
            ++soundCount;
        }
    }
    EXPECT_GE(soundCount, 3);
}

TEST_F(ContentScriptsTest, EveryRouteBetweenActionsExistsAndChangesPostureThroughTransitions)
{
    const auto actions = lua.ActionNames();
    const std::set<std::string> known(actions.begin(), actions.end());
    // A multimap, since one action may lead to several others.
    std::multimap<std::string, std::string> out;
    for (const auto& [from, to] : lua.Edges())
    {
        // Both ends of every edge must be listed actions before the graph is searched.
        ASSERT_TRUE(known.count(from) && known.count(to)) << from << " -> " << to;
        out.emplace(from, to);
    }
    // A sanity check that PostureOfAction reduces a non-transition action to its posture word
    // before the walks below rely on it.
    ASSERT_EQ(lua.Run("assert(PostureOfAction('c_Sit_Click_head1') == 'Sit')"), "");
    for (const auto& from : StateNames())
        for (const auto& to : StateNames())
        {
            const auto route = Route(out, from, to);
            ASSERT_FALSE(route.empty() && from != to) << "no route " << from << " -> " << to;
            // The posture changes only on the "t_" steps, and each one starts where the pet is.
            lua_State* L = lua.L();
            // Calls the script's PostureOfAction with one argument and one result, and pops that
            // result so the stack is balanced on each call.
            auto posture = [L](const std::string& action)
            {
                lua_getglobal(L, "PostureOfAction");
                lua_pushstring(L, action.c_str());
                lua_call(L, 1, 1);
                std::string p = lua_tostring(L, -1);
                lua_pop(L, 1);
                return p;
            };
            std::string at = posture(from);
            for (const auto& step : route)
            {
                if (IsTransit(step))
                {
                    // A transition must start from the current posture right after its "t_"
                    // prefix; at "Stand", step "t_Stand_Sit" gives substr(2, 6) == "Stand_" and
                    // passes, after which the posture becomes whatever the script gives for the
                    // transition.
                    EXPECT_EQ(step.substr(2, at.size() + 1), at + "_") << from << " -> " << to << " via " << step;
                    at = posture(step);
                }
                else if (step != from)
                {
                    // Any other step past the start must already be in the current posture, since
                    // only transitions may change it.
                    const std::string p = posture(step);
                    // c_Supine is the base of its own posture.
                    EXPECT_EQ(p, at) << from << " -> " << to << " reaches " << step << " without a transition";
                }
            }
        }
}

TEST_F(ContentScriptsTest, TransitionOddsNameStatesOnlyAndNoBowlStates)
{
    // The recorder stands in for the odds table: it raises an error on a state inserted twice, on
    // a transition from a state not yet inserted and on a weight not above zero, and Run returns
    // that error text, which fails the assertion; the names list then gathers every inserted state
    // and every transition target.
    ASSERT_EQ(lua.Run(R"(
        inserted = {}
        transitions = {}
        local recorder = {
            InsertState = function(self, name, seconds)
                if inserted[name] then error("state inserted twice: " .. name) end
                inserted[name] = seconds
                return 0
            end,
            InsertTransition = function(self, from, to, weight)
                if not inserted[from] then error("transition before its state: " .. from) end
                if weight <= 0 then error("weight not positive: " .. from .. " -> " .. to) end
                table.insert(transitions, to)
                return 0
            end }
        LoadStateTransitOdds(recorder)
        names = {}
        for name in pairs(inserted) do table.insert(names, name) end
        for _, name in ipairs(transitions) do table.insert(names, name) end
    )"),
              "");
    // Every gathered name must be one of the states and none of the three bowl states.
    const std::set<std::string> states(StateNames().begin(), StateNames().end());
    const std::set<std::string> bowl = {"c_Stand_Eat", "c_Stand_Drink", "c_Stand_Smell"};
    lua_State* L = lua.L();
    lua_getglobal(L, "names");
    const auto n = luaL_len(L, -1);
    ASSERT_GT(n, 10);
    for (lua_Integer i = 1; i <= n; ++i)
    {
        lua_rawgeti(L, -1, i);
        const std::string name = lua_tostring(L, -1);
        lua_pop(L, 1);
        EXPECT_TRUE(states.count(name)) << name;
        EXPECT_FALSE(bowl.count(name)) << name << " would start the bowl effects on its own";
    }
}

TEST_F(ContentScriptsTest, EveryEventPlaysAFiniteSequenceOfStatesInEveryPosture)
{
    const char* events[] = {"doubleClickPet",
                            "catchPet",
                            "touchPet",
                            "releasePet",
                            "event_TouchBorder",
                            "event_LeaveBorder",
                            "event_OverBorder",
                            "event_AttachToWindowTop",
                            "event_nose",
                            "event_head",
                            "event_left_ear",
                            "event_right_ear",
                            "event_back",
                            "event_belly",
                            "event_left_front_foot",
                            "event_right_front_foot",
                            "event_left_back_foot",
                            "event_right_back_foot",
                            "event_tail1",
                            "event_tail2",
                            "event_tail3",
                            "event_tail",
                            "event_neck",
                            "event_LoginFailed",
                            "event_WindowLeft",
                            "event_WindowRight",
                            "event_WindowEveryTime",
                            "event_WindowLongTime",
                            "event_aWash_head",
                            "event_aWash_body",
                            "event_aWash_fin",
                            "event_close"};
    const std::set<std::string> states(StateNames().begin(), StateNames().end());
    ASSERT_EQ(lua.Run("DogBegin(standInDog)"), "");
    for (const char* posture : {"c_Stand", "c_Sit_Breah", "c_Grovel_Sleep", "c_Supine", "t_Stand_Sit"})
        for (const char* high : {"false", "true"})
            for (const char* event : events)
            {
                // Builds, for example, "played = {} currentAnimation = 'c_Stand' randomHigh =
                // false doubleClickPet(nil)"; clearing played first makes Played return only what
                // this event asked for, across 5 postures x 2 values x 32 events = 320 runs.
                ASSERT_EQ(lua.Run(std::string("played = {} currentAnimation = '") + posture + "' randomHigh = " + high +
                                  " " + event + "(nil)"),
                          "")
                    << event;
                const auto played = lua.Played();
                // Each event must play exactly one non-empty sequence, and each entry must be a
                // state bounded by a duration or a repeat count.
                ASSERT_EQ(played.size(), 1u) << event << " in " << posture;
                ASSERT_FALSE(played[0].entries.empty()) << event;
                for (const auto& e : played[0].entries)
                {
                    EXPECT_TRUE(states.count(e.state)) << event << " plays " << e.state;
                    EXPECT_TRUE(e.hasLength) << event << " plays " << e.state << " without a length";
                }
            }
}

// A touch of the head or the tail in a bath is answered in the posture the dog has: a dog lying on its belly or on
// its back, or sitting, is not made to get up from under the cleanser.
TEST_F(ContentScriptsTest, ABathsTouchLeavesTheDogInThePostureItHas)
{
    ASSERT_EQ(lua.Run("DogBegin(standInDog)"), "");
    lua_State* L = lua.L();
    for (const auto& [now, posture] : {std::pair{"c_Stand", "Stand"}, std::pair{"c_Sit_Breah", "Sit"},
                                       std::pair{"c_Grovel", "Grovel"}, std::pair{"c_Grovel_Sleep", "Grovel"},
                                       std::pair{"t_Stand_Grovel", "Grovel"}, std::pair{"c_Supine", "Supine"}})
        for (const char* event : {"event_aWash_head", "event_aWash_body"})
        {
            // Only the current animation changes between runs; the dog from DogBegin stays.
            ASSERT_EQ(lua.Run(std::string("played = {} currentAnimation = '") + now + "' " + event + "(nil)"), "");
            const auto played = lua.Played();
            ASSERT_EQ(played.size(), 1u) << event << " in " << now;
            for (const auto& e : played[0].entries)
            {
                lua_getglobal(L, "PostureOfAction");
                lua_pushstring(L, e.state.c_str());
                // A protected call, so a script error shows as a failed assertion with the Lua
                // status instead of unwinding through the test.
                ASSERT_EQ(lua_pcall(L, 1, 1, 0), LUA_OK);
                // A transition counts by where it ends: in "t_Stand_Grovel" the bath's answer must
                // be in the Grovel posture.
                EXPECT_STREQ(lua_tostring(L, -1), posture) << event << " in " << now << " plays " << e.state;
                lua_pop(L, 1);
            }
        }
}

TEST_F(ContentScriptsTest, GoodbyeOutranksEveryOtherSequenceSoTheClientCanClose)
{
    // The five recorded sequences follow the call order: 0 DogBegin, 1 double click, 2 catch, 3
    // release, 4 close.
    ASSERT_EQ(lua.Run("DogBegin(standInDog) doubleClickPet(nil) catchPet(nil) releasePet(nil) event_close(nil)"), "");
    const auto played = lua.Played();
    ASSERT_EQ(played.size(), 5u);
    for (size_t i = 0; i + 1 < played.size(); ++i)
        EXPECT_GT(played.back().priority, played[i].priority);
    // The held pet plays until it is let go; letting go outranks holding.
    EXPECT_GT(played[3].priority, played[2].priority);
}

TEST_F(ContentScriptsTest, EventsBeforeTheDogIsKnownAndStatusCallsDoNoHarm)
{
    // Before DogBegin no dog is known: the events must run without error and play nothing.
    EXPECT_EQ(lua.Run("event_close(nil) event_nose(nil) event_LoginFailed(nil)"), "");
    EXPECT_TRUE(lua.Played().empty());
    // A status record that reports sleep lays the pet down once, not on every record.
    EXPECT_EQ(lua.Run("tick_random_end(standInDog, nil, 'c_Stand') "
                      "update_dog(standInDog, { sSleep = 0 }) update_dog(standInDog, { sSleep = 1 }) "
                      "update_dog(standInDog, { sSleep = 1 })"),
              "");
    // Across the tick and the three records only one sequence is played, and it starts with the
    // sleeping state.
    const auto played = lua.Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].entries.at(0).state, "c_Grovel_Sleep");
    // These four globals must exist as tables, names as the scripts spell them.
    for (const char* global : {"bone", "item", "paritcle", "toy"})
        EXPECT_EQ(lua.Run(std::string("assert(type(") + global + ") == 'table')"), "") << global;
}

namespace
{
// One walk on a window top: the events that follow the set-down, the facing before them and the
// horizontal way the last one must move the window.
struct WindowTopCase
{
    const char* name;
    const char* events; // script events in the order the walk sends them, after the pet was set down
    double facing;      // the way the dog faces before them (degrees about its upright axis)
    int way;            // -1 left, +1 right: where the last of them walks the pet window
};

// Each case gets its own content and a fresh Lua state.
class ContentScriptsWindowTopTest : public ::testing::TestWithParam<WindowTopCase>
{
protected:
    LoadedContent content;
    ScriptSandbox lua;
};

// The walk on a window top looks out for the left end after a set-down or the right end, and for the right end
// after the left one: between the ends the pet walks that way, whichever way it faced before, and turns first
// to face it (180 degrees left, 0 right). The player turns a single-cycle stand at its "speed" for a tenth of
// a second.
TEST_P(ContentScriptsWindowTopTest, ThePetTurnsAndWalksTowardTheEndTheWalkLooksOutFor)
{
    const WindowTopCase& c = GetParam();
    ASSERT_EQ(
        lua.Run("DogBegin(standInDog) played = {} event_AttachToWindowTop(standInDog) standInDog.GetDogDirection = "
                "function() return Vector3(0, " +
                std::to_string(c.facing) + ", 0) end " + c.events + R"(
        dx, turn = 0, nil
        for _, e in ipairs(played[#played].events) do
            if e.screen then dx = dx + e.screen.dest.x end
            if e.dogRotate then
                assert(e.state.times == 1 and e.state.duration == nil, "the turn is no single-cycle stand")
                turn = e.dogRotate.speed * 0.1
            end
        end)"),
        "");
    lua_State* L = lua.L();
    lua_getglobal(L, "dx");
    lua_getglobal(L, "turn");
    // dx starts at 0 in the chunk, while turn stays nil unless some event rotates the dog, which
    // the next assertion catches.
    const double dx = lua_tonumber(L, -2);
    ASSERT_TRUE(lua_isnumber(L, -1)) << "the pet does not turn before it walks";
    const double turn = lua_tonumber(L, -1);
    lua_pop(L, 2);
    // The sign of the summed screen move gives the way walked: negative left, positive right, zero
    // none.
    EXPECT_EQ(c.way, dx < 0 ? -1 : dx > 0 ? 1 : 0) << dx;
    EXPECT_LE(std::abs(turn), 180.0) << "the long way round";
    // remainder maps the final facing minus the wanted one into [-180, 180]; e.g. facing -90 and
    // walking right needs a turn of 90, giving -90 + 90 - 0 = 0, and facing 0 walking left may
    // turn 180 or -180, both leaving 0 after the remainder.
    EXPECT_NEAR(0.0, std::remainder(c.facing + turn - (c.way < 0 ? 180.0 : 0.0), 360.0), 1e-6)
        << "faces " << c.facing + turn;
}

// Each case is named after its name field, so a failure reads for example
// Walks/ContentScriptsWindowTopTest.ThePetTurnsAndWalksTowardTheEndTheWalkLooksOutFor/AfterTheSetDown.
INSTANTIATE_TEST_SUITE_P(
    Walks, ContentScriptsWindowTopTest,
    ::testing::Values(
        WindowTopCase{"AfterTheSetDown", "event_WindowEveryTime(nil)", 0, -1},
        WindowTopCase{"AtTheLeftEnd", "event_WindowLeft(nil)", 180, 1},
        WindowTopCase{"OnFromTheLeftEnd", "event_WindowLeft(nil) event_WindowEveryTime(nil)", -90, 1},
        WindowTopCase{"AfterALongRest", "event_WindowLeft(nil) event_WindowLongTime(nil) event_WindowEveryTime(nil)",
                      45, 1},
        WindowTopCase{"AtTheRightEnd", "event_WindowLeft(nil) event_WindowRight(nil)", 0, -1},
        WindowTopCase{"OnFromTheRightEnd", "event_WindowLeft(nil) event_WindowRight(nil) event_WindowEveryTime(nil)",
                      -135, -1},
        WindowTopCase{"SetDownAgain", "event_WindowLeft(nil) event_AttachToWindowTop(nil) event_WindowEveryTime(nil)",
                      180, -1}),
    [](const ::testing::TestParamInfo<WindowTopCase>& info) { return std::string(info.param.name); });
} // namespace

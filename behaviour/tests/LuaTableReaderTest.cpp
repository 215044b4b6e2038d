/*
 * Tests reading Lua globals into nested string vectors through the script host: flat lists, rows,
 * three-level lists, key and value pairs, refusal of anything that is not a table, and a bound on
 * tables that contain themselves. Each test runs a chunk with Run, reads a global with one of the
 * GetTable readers, and then checks what was read. Each test also checks that the Lua stack is
 * back at zero, so a reader that leaves values pushed shows up here.
 */
#include "behaviour/tests/BehaviourTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>

using behaviourtest::DrainMessages;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{
// Adds nothing to ScriptHostTest; the tests use its host and its Run helper.
class LuaTableReaderTest : public behaviourtest::ScriptHostTest
{
};
} // namespace

TEST_F(LuaTableReaderTest, ListsSkipNilsAndTurnNumbersIntoText)
{
    // The nil leaves a hole in bone, and the boolean true is dropped as well, so only strings and
    // numbers reach the list.
    Run(R"(
        bone = { "head", nil, 3, true, 0.5 }
        item = { { "ball", 2 }, "rope", 7, { } }
        actionName = { "c_Stand", { "c_Sit", { "blend", "0.3" } }, 4 })");
    ScriptStrings bones;
    ASSERT_TRUE(host.GetTable("bone", bones));
    EXPECT_THAT(bones, ElementsAre("head", "3", "0.5"));

    ScriptStrings2D items;
    ASSERT_TRUE(host.GetTable2D("item", items));
    // A plain value becomes a one-element row, a nested table gives its own row, and an empty
    // table gives an empty row.
    EXPECT_THAT(items, ElementsAre(ElementsAre("ball", "2"), ElementsAre("rope"), ElementsAre("7"), ElementsAre()));

    ScriptStrings3D actions;
    ASSERT_TRUE(host.GetTable3D("actionName", actions));
    // Each level is a list, so a plain "c_Stand" is wrapped twice and becomes {{"c_Stand"}}, while
    // {"c_Sit", {"blend", "0.3"}} gives the rows {"c_Sit"} and {"blend", "0.3"}.
    EXPECT_THAT(actions, ElementsAre(ElementsAre(ElementsAre("c_Stand")),
                                     ElementsAre(ElementsAre("c_Sit"), ElementsAre("blend", "0.3")),
                                     ElementsAre(ElementsAre("4"))));
    EXPECT_TRUE(DrainMessages().empty());
    EXPECT_EQ(0, lua_gettop(host.GetLuaState()));
}

TEST_F(LuaTableReaderTest, PairsYieldKeyTextAndValueLists)
{
    // Each entry of the pairs overload is {key list, value list}: the number key 3 becomes "3",
    // and the boolean value gives an empty value list.
    Run(R"(car = { blend = "0.3", [3] = { "a", "b" }, flag = true })");
    ScriptStrings3D pairs;
    ASSERT_TRUE(host.GetTable("car", pairs));
    // The order is unordered because table traversal order is not fixed.
    EXPECT_THAT(pairs, UnorderedElementsAre(ElementsAre(ElementsAre("blend"), ElementsAre("0.3")),
                                            ElementsAre(ElementsAre("3"), ElementsAre("a", "b")),
                                            ElementsAre(ElementsAre("flag"), ElementsAre())));
    EXPECT_EQ(0, lua_gettop(host.GetLuaState()));
}

TEST_F(LuaTableReaderTest, PairsReadEveryNumberKeyAsTextAndWalkTheWholeTable)
{
    // Keys of the array part and of the hash part, whole and fractional: each is read as text on a copy, so
    // the traversal that still uses the key goes on to the end.
    Run(R"(numbered = { "a", "b", "c", [10] = "d", [2.5] = "e", [-1] = "f", blend = "0.2", [3e9] = "g" })");
    ScriptStrings3D pairs;
    ASSERT_TRUE(host.GetTable("numbered", pairs));
    std::vector<std::string> keys;
    for (const ScriptStrings2D& entry : pairs)
    {
        ASSERT_EQ(2u, entry.size());
        ASSERT_EQ(1u, entry[0].size());
        keys.push_back(entry[0][0]);
    }
    // 3e9 lies beyond a 32-bit integer and still comes back whole, as "3000000000".
    EXPECT_THAT(keys, UnorderedElementsAre("1", "2", "3", "10", "2.5", "-1", "blend", "3000000000"));
    EXPECT_EQ(0, lua_gettop(host.GetLuaState()));
}

TEST_F(LuaTableReaderTest, NonTableWarnsLeavesOutputAndStackAlone)
{
    Run("notATable = 42");
    // Each lambda returns true when the read went wrong, that is, when it succeeded or changed its
    // output. The first string of each pair is the warning's first parameter, which is the same
    // for both GetTable overloads.
    const std::pair<const char*, std::function<bool()>> readers[] = {
        {"类名：GraphAction 函数名：GetTable",
         [&]
         {
             ScriptStrings out{"kept"};
             return host.GetTable("notATable", out) || out != ScriptStrings{"kept"};
         }},
        {"类名：GraphAction 函数名：GetTable2D",
         [&]
         {
             ScriptStrings2D out{{"kept"}};
             return host.GetTable2D("notATable", out) || out.size() != 1;
         }},
        {"类名：GraphAction 函数名：GetTable3D",
         [&]
         {
             ScriptStrings3D out;
             // A global that was never set is nil, and it is refused like the number.
             return host.GetTable3D("undefinedGlobal", out) || !out.empty();
         }},
        {"类名：GraphAction 函数名：GetTable",
         [&]
         {
             ScriptStrings3D out;
             return host.GetTable("notATable", out) || !out.empty();
         }},
    };
    for (const auto& [name, read] : readers)
    {
        // Empties the queue so that only this reader's warning is counted.
        DrainMessages();
        EXPECT_FALSE(read()) << name;
        const auto messages = DrainMessages();
        ASSERT_EQ(1u, messages.size()) << name;
        // Message 29 carries the reader's name and the error text.
        EXPECT_EQ(29, messages[0].id);
        EXPECT_THAT(messages[0].params, ElementsAre(name, "读取 lua Table 错误！"));
        EXPECT_EQ(0, lua_gettop(host.GetLuaState())) << name;
    }
}

// A table that holds itself n times reads as n^3 cells in ReadList3D; the readers stop at a bound,
// leave the output as it was and warn, instead of filling memory for minutes.
TEST_F(LuaTableReaderTest, SelfHoldingTableStopsAtTheEntryBoundAndKeepsOutput)
{
    Run(R"(
        cube = { }
        for i = 1, 200 do cube[i] = cube end
        cube[201] = "x"
        wide = { }
        for i = 1, 1100 do wide[i] = wide end
        small = { }
        for i = 1, 40 do small[i] = small end)");
    // Discards whatever running the chunk posted, so the count below covers only the two failed
    // reads.
    DrainMessages();
    ScriptStrings3D kept{{{"kept"}}};
    EXPECT_FALSE(host.GetTable3D("cube", kept));
    EXPECT_THAT(kept, ElementsAre(ElementsAre(ElementsAre("kept"))));
    ScriptStrings3D pairs;
    // wide holds 1100 entries and fails in the pair reader as well; pairs stays empty.
    EXPECT_FALSE(host.GetTable("wide", pairs));
    EXPECT_TRUE(pairs.empty());
    const auto messages = DrainMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_THAT(messages[0].params, ElementsAre("类名：GraphAction 函数名：GetTable3D", "读取 lua Table 错误！"));
    EXPECT_EQ(0, lua_gettop(host.GetLuaState()));

    // Below the bound the same shape reads whole: 40 x 40 empty rows.
    ScriptStrings3D cells;
    EXPECT_TRUE(host.GetTable3D("small", cells));
    ASSERT_EQ(40u, cells.size());
    EXPECT_EQ(40u, cells[0].size());
    EXPECT_TRUE(DrainMessages().empty());
}

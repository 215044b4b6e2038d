#include "behaviour/ScriptBudget.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{
/// An interpreter with a small budget and a protected runner that names the call.
class ScriptBudgetTest : public testing::Test
{
protected:
    ScriptBudgetTest() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        budget.SetInstructions(200000);
        budget.Install(L);
    }
    ~ScriptBudgetTest() override { lua_close(L); }

    /// Runs the chunk as the call `name`; the error text, or empty when it ran.
    std::string Run(const std::string& name, const std::string& chunk)
    {
        const ScriptBudget::Scope scope(L, name);
        std::string error;
        if (luaL_loadstring(L, chunk.c_str()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK)
            error = lua_tostring(L, -1);
        lua_settop(L, 0);
        return error;
    }

    lua_State* L;
    ScriptBudget budget;
};

struct EndlessCase
{
    const char* what;
    const char* chunk;
};

class ScriptBudgetEndlessTest : public ScriptBudgetTest, public testing::WithParamInterface<EndlessCase>
{
};

TEST_P(ScriptBudgetEndlessTest, EndlessCallIsStoppedWithItsName)
{
    const std::string error = Run("event_spin", GetParam().chunk);
    EXPECT_TRUE(ScriptBudget::IsStopped(error)) << error;
    EXPECT_NE(error.find("event_spin ran more than 200000 instructions"), std::string::npos) << error;
    // The interpreter goes on with a full budget for the next call.
    EXPECT_EQ(Run("tick", "local n = 0 for i = 1, 1000 do n = n + i end"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Loops, ScriptBudgetEndlessTest,
    testing::Values(EndlessCase{"Plain", "while true do end"},
                    EndlessCase{"SwallowsErrors", "while true do pcall(function() while true do end end) end"},
                    EndlessCase{"Repeat", "repeat local s = tostring(1) until false"},
                    EndlessCase{"InCoroutine", "coroutine.wrap(function() while true do end end)()"}),
    [](const testing::TestParamInfo<EndlessCase>& info) { return std::string(info.param.what); });

TEST_F(ScriptBudgetTest, NestedCallsShareTheOutermostBudget)
{
    const ScriptBudget::Scope outer(L, "DogBegin");
    // Each inner call alone stays within the budget; together they do not, and the outer call is named.
    std::string error;
    for (int i = 0; i < 10 && error.empty(); ++i)
        error = Run("inner", "for i = 1, 30000 do end");
    EXPECT_NE(error.find("DogBegin ran more than"), std::string::npos) << error;
}

TEST_F(ScriptBudgetTest, WorkWithinTheBudgetRuns)
{
    EXPECT_EQ(Run("LoadStateTransitOdds", "local t = {} for i = 1, 20000 do t[i] = i end"), "");
}
} // namespace

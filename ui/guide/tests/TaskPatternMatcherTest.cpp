// The sandbox's pattern functions give what Lua's own give, and a call of any shape that would backtrack for
// seconds is refused within a small part of a second.
#include "ui/guide/TaskScriptState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace
{
// Every value the expression gives, as text, joined by "|"; an error gives "error: " and its message without
// the place (the two run under different chunk names).
std::string Program(const std::string& expression)
{
    // The chunk turns each returned value into text with tostring, so nil becomes "nil" and a
    // trailing nil still counts through select('#'); for example string.find('hello', 'l+') gives
    // "3|4". pcall catches the expression's errors so the chunk itself still runs, and the gsub
    // strips everything up to the first ":digits: " so both states give the same message.
    return "local function s(...) local out = {} for i = 1, select('#', ...) do out[i] = tostring((select(i, ...))) "
           "end return table.concat(out, '|') end "
           "local ok, r = pcall(function() return s(" +
           expression + ") end) task = { ok and r or ('error: ' .. tostring(r):gsub('^.-:%d+: ', '')) }";
}

// Runs the chunk in the sandbox. A refused load or run, or a task table that does not read back as
// exactly one step text, gives "failed: " followed by the sandbox's error.
std::string InSandbox(const std::string& expression)
{
    TaskScriptState state;
    std::string error;
    std::vector<std::string> texts;
    if (!state.Open() || !state.RunString(Program(expression), error) || !state.ReadStepTexts(texts, error) ||
        texts.size() != 1)
        return "failed: " + error;
    return texts[0];
}

// The reference is a fresh state with all standard libraries. "failed" here means the chunk itself
// did not run or task[1] was not text, since errors of the expression are caught inside the chunk.
std::string InPlainLua(const std::string& expression)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string result = "failed";
    if (luaL_dostring(L, Program(expression).c_str()) == LUA_OK)
    {
        lua_getglobal(L, "task");
        // Reads task[1]. lua_tostring gives null for a value that is neither string nor number,
        // which leaves "failed". The stack is not popped because lua_close frees the whole state.
        lua_rawgeti(L, -1, 1);
        if (const char* text = lua_tostring(L, -1))
            result = text;
    }
    lua_close(L);
    return result;
}

class TaskPatternMatcherSameAsLuaTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(TaskPatternMatcherSameAsLuaTest, GivesWhatLuasOwnLibraryGives)
{
    const std::string expected = InPlainLua(GetParam());
    // The expression must run in plain Lua first, so a broken parameter fails here rather than
    // being compared.
    ASSERT_NE(expected, "failed");
    EXPECT_EQ(InSandbox(GetParam()), expected);
}

// The cases include malformed patterns and bad replacements, which are compared by their error
// message. They also include single-pass searches over million-character subjects, which must be
// answered rather than refused as costly.
INSTANTIATE_TEST_SUITE_P(
    Expressions, TaskPatternMatcherSameAsLuaTest,
    ::testing::Values(
        "string.find('hello world', 'o w')", "string.find('hello', 'l+')", "string.find('hello', 'xyz')",
        "string.find('a.b.c', '.', 2, true)", "string.find('a.b.c', '%.', -2)", "string.find('abc', '', 10)",
        "string.find('abc', 'b', -10)", "string.find('aaa', '^a', 2)", "string.find('key=val', '(%w+)=(%w+)')",
        "string.match('key = value', '(%w+)%s*=%s*(%w+)')", "string.match('  trim me  ', '^%s*(.-)%s*$')",
        "string.match('hello', '()ll()')", "string.match('say \"hi\" now', '([\"\\'])(.-)%1')",
        "string.match('f(a(b)c) d', '%b()')", "string.match('THE (quick) fox', '%f[%a]%a+', 5)",
        "string.match('x = 0x1F;', '0[xX](%x+)')", "string.match('[a-z]', '[]a-]+')",
        "string.match('abc123', '[^%d]*')", "string.match('a+b', 'a%+b')", "string.match('ab', 'a?b?c?$')",
        "string.gsub('hello world', 'o', '0')", "string.gsub('abc', '%w', '%0%0')",
        "string.gsub('hello world', '(%w+)', '<%1>')", "string.gsub('$name is $age', '%$(%w+)', {name = 'x', age = 3})",
        "string.gsub('abc', '.', function(c) return c:upper() end)", "string.gsub('abc', '.', {a = false})",
        "string.gsub('aaa', '^a', 'b')", "string.gsub('abc', '', '-')", "string.gsub('a b c', ' ', '_', 1)",
        "string.gsub('50%', '%%', ' percent')",
        "(function() local t = {} for w in string.gmatch('one two  three', '%a+') do t[#t + 1] = w end "
        "return table.concat(t, ',') end)()",
        "(function() local t = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end "
        "return table.concat(t, ',') end)()",
        "(function() local n = 0 for _ in ('abc'):gmatch('') do n = n + 1 end return n end)()",
        "('x'):rep(3):find('x', -2)", "string.find('a', '[a')", "string.find('a', 'a%')", "string.gsub('a', 'a', '%2')",
        "string.find('a', '%f')", "string.match('a', '(a')", "string.match('a', 'a)')", "string.gsub('abc', 'b', 1.5)",
        "string.gsub('abc', 'b', function() return {} end)",
        // Searches that pass over a long subject once are answered however long it is.
        "string.find(string.rep('a', 1000000) .. 'b', 'b', 1, true)",
        "(function() local r, n = string.gsub(string.rep('a', 1000000) .. 'b', 'a', 'x') "
        "return #r, n, r:sub(-3) end)()",
        "string.find(string.rep('a', 1000000) .. 'b', '[b]')", "#string.match(string.rep('a', 1000000) .. 'b', '%a+b')",
        "(function() local n = 0 for _ in string.rep('ab ', 300000):gmatch('%a+') do n = n + 1 end return n end)()"));

// label names the case in test output; text is the Lua chunk to run.
struct CostlyCase
{
    const char* label;
    const char* text;
};

// gtest finds this through argument-dependent lookup, so a failing case shows its label instead of
// raw bytes.
void PrintTo(const CostlyCase& c, std::ostream* os)
{
    *os << c.label;
}

class TaskPatternMatcherCostlyTest : public ::testing::TestWithParam<CostlyCase>
{
};

TEST_P(TaskPatternMatcherCostlyTest, IsRefusedWellWithinHalfASecond)
{
    TaskScriptState state;
    ASSERT_TRUE(state.Open());
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    // Timing starts after Open, so only the refused run counts. The run must fail, name the
    // pattern as too costly, and take under 300 ms.
    EXPECT_FALSE(state.RunString(GetParam().text, error));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_NE(error.find("pattern too costly"), std::string::npos) << error;
    EXPECT_LT(took, std::chrono::milliseconds(300))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

// The last case calls through method syntax, so the refusal must hold there as well as for
// string.find.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TaskPatternMatcherCostlyTest,
    ::testing::Values(
        CostlyCase{"greedy before the end", "string.find(string.rep('a', 100000) .. 'b', 'a*$')"},
        CostlyCase{"lazy capture before the end", "string.gsub(string.rep('a', 60000) .. 'b', '(a-)$', '')"},
        CostlyCase{"one or more before the end", "string.match(string.rep('a', 100000) .. 'b', 'a+$')"},
        CostlyCase{"a class set before a letter", "string.find(string.rep(' ', 100000), '[%s]*x')"},
        CostlyCase{"nested quantifiers", "string.find(string.rep('a', 3000), 'a*a*a*b')"},
        CostlyCase{"gmatch that never finds", "for m in string.gmatch(string.rep('a', 100000), 'a-b') do end"},
        CostlyCase{"back-reference", "string.find(string.rep('a', 20000), '(a*)%1b')"},
        CostlyCase{"a method call", "local s = string.rep('a', 100000) .. 'b' s:find('a-$')"}));

TEST(TaskPatternMatcherTest, LongCheapSearchesStillWork)
{
    TaskScriptState state;
    ASSERT_TRUE(state.Open());
    std::string error;
    std::vector<std::string> texts;
    // s is 400,003 characters long. In a table constructor only the last call keeps all its
    // values: s:find gives just its start, 400001; the parenthesized gsub gives just its string,
    // "end"; and select(2, ...) gives the 200,000 replacements.
    ASSERT_TRUE(state.RunString("local s = string.rep('ab', 200000) .. 'end' "
                                "task = { s:find('end$'), (s:gsub('ab', '')), select(2, s:gsub('a', 'a')) }",
                                error))
        << error;
    ASSERT_TRUE(state.ReadStepTexts(texts, error)) << error;
    EXPECT_EQ(texts, (std::vector<std::string>{"400001", "end", "200000"}));
}

TEST(TaskPatternMatcherTest, APlainSearchOfALongNeedleIsAnsweredSoon)
{
    TaskScriptState state;
    ASSERT_TRUE(state.Open());
    std::string error;
    std::vector<std::string> texts;
    const auto started = std::chrono::steady_clock::now();
    // s is 4,000,000 'a's, and s:sub(2000000) is 2,000,001 of them. The needle with 'b' appended
    // is never found, so tostring turns that nil into "nil" rather than a hole in the table. The
    // last find keeps both its values, 1 and 2000001.
    ASSERT_TRUE(
        state.RunString("local s = string.rep('a', 4000000) "
                        "task = { tostring(s:find(s:sub(2000000) .. 'b', 1, true)), s:find(s:sub(2000000), 1, true) }",
                        error))
        << error;
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(state.ReadStepTexts(texts, error)) << error;
    EXPECT_EQ(texts, (std::vector<std::string>{"nil", "1", "2000001"}));
    // A search that compared the needle at every place would take hours.
    EXPECT_LT(took, std::chrono::seconds(10))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}
} // namespace

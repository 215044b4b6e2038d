/*
 * Tests CTaskSystem in three parts: how ParseStep splits one entry text into a step name and typed
 * arguments, how LoadTaskScript runs a Lua text and turns its global "task" table into the step
 * list, and how Update runs the head step. The loading tests check the sandbox and its limits.
 * Refused libraries, bytecode, endless loops, costly patterns, memory use and oversized tables
 * each give one warning, leave the list as it was and put a reason in GetLastError. Each load adds
 * its steps after those already listed, so checks read the list's tail or its whole contents.
 * Warnings reach the tests through a sink, one string per warning.
 */
#include "ui/guide/CTaskSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace
{
// Collects each warning as one "caption|text" string, so a test can compare all warnings and their
// order in one check.
struct Warnings
{
    std::vector<std::string> seen;
    CTaskSystem::WarningSink Sink()
    {
        // The lambda captures this, so the sink stays valid only while this Warnings object lives.
        return [this](const std::string& caption, const std::string& text) { seen.push_back(caption + "|" + text); };
    }
};

// A registered step that counts its calls and returns a fixed result. Returning false leaves the
// step at the head of the list, so it is called again on the next Update.
struct CountingStep : GFuncBase
{
    explicit CountingStep(bool done) : done(done) {}
    bool Call(std::vector<Param>&) override
    {
        ++calls;
        return done;
    }
    bool done;
    // Read through a raw pointer that the test keeps before ownership moves into the task system.
    int calls = 0;
};

// Copies the step names in list order, so a whole list can be compared with one vector.
std::vector<std::string> Names(const CTaskSystem& tasks)
{
    std::vector<std::string> names;
    for (const Func& f : tasks.GetTaskList())
        names.push_back(f.name);
    return names;
}
} // namespace

// ---- Parsing of one entry -----------------------------------------------------------------------------------

struct ParseCase
{
    const char* entry;
    const char* name;
    // Kind 1 is the quoted kind (Param::kQuoted) and 2 is an unquoted argument. Both are compared
    // as plain ints.
    std::vector<std::pair<std::string, int>> params; // text, kind
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.entry;
}

class CTaskSystemEntryParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CTaskSystemEntryParseTest, GivesNameAndArguments)
{
    const ParseCase& c = GetParam();
    const Func step = CTaskSystem::ParseStep(c.entry);
    EXPECT_EQ(step.name, c.name);
    // A step parsed on its own, outside a loaded list, carries index -1.
    EXPECT_EQ(step.index, -1);
    std::vector<std::pair<std::string, int>> got;
    for (const Param& p : step.params)
        got.emplace_back(p.text, p.kind);
    EXPECT_EQ(got, c.params);
}

// Edge cases traced: empty pieces are dropped ("F(,x)" gives only x), and blank-only arguments
// give none. A tab is kept inside a bare argument while the spaces around it are trimmed. A
// missing closing parenthesis drops every argument, and text without parentheses becomes the name.
INSTANTIATE_TEST_SUITE_P(
    Entries, CTaskSystemEntryParseTest,
    ::testing::Values(
        ParseCase{"Start()", "Start", {}}, ParseCase{"ShowURL('guide/feed.html')", "ShowURL", {{"guide/feed.html", 1}}},
        ParseCase{"Finish(\"well done\")", "Finish", {{"well done", 1}}},
        ParseCase{"F(' in quotes ')", "F", {{" in quotes ", 1}}},
        ParseCase{"F(  bare ,  two  )", "F", {{"bare", 2}, {"two", 2}}},
        // A comma ends an argument even inside quotes: the first piece loses its quote and its last character.
        ParseCase{"F('a,b')", "F", {{"", 1}, {"b'", 2}}}, ParseCase{"F(,x)", "F", {{"x", 2}}},
        ParseCase{"F(   )", "F", {}}, ParseCase{"F('')", "F", {{"", 1}}}, ParseCase{"F(')", "F", {{"", 1}}},
        ParseCase{"F(\tx)", "F", {{"\tx", 2}}}, ParseCase{"F(x", "F", {}}, ParseCase{"NoParens", "NoParens", {}}));

// ---- Reading the task table ---------------------------------------------------------------------------------

TEST(CTaskSystemTest, FourStepTaskInOrder)
{
    CTaskSystem tasks;
    Warnings warnings;
    tasks.SetWarningSink(warnings.Sink());
    // Each string in the table becomes a step in table order. A quoted argument loses its quotes
    // and is marked quoted.
    ASSERT_TRUE(tasks.LoadTaskScript(
        "task = { 'Start()', \"ShowURL('feed.html')\", 'PetURLEnd()', \"Finish('<b>done</b>')\" }"));
    EXPECT_EQ(Names(tasks), (std::vector<std::string>{"Start", "ShowURL", "PetURLEnd", "Finish"}));
    const Func& url = *std::next(tasks.GetTaskList().begin());
    ASSERT_EQ(url.params.size(), 1u);
    EXPECT_EQ(url.params[0].text, "feed.html");
    EXPECT_EQ(url.params[0].kind, Param::kQuoted);
    EXPECT_TRUE(warnings.seen.empty());
}

TEST(CTaskSystemTest, StringAndTableLibrariesAreThereAndEachTaskStartsFresh)
{
    CTaskSystem tasks;
    // A number entry is turned into its text and becomes a step named "42". The nested table gives
    // no step.
    ASSERT_TRUE(tasks.LoadTaskScript("secret = 1; task = {}; table.insert(task, string.format('Show(%d)', 7)); "
                                     "task[#task + 1] = 42; task[#task + 1] = {}"));
    // The number has a text; the nested table is not a step.
    EXPECT_EQ(Names(tasks), (std::vector<std::string>{"Show", "42"}));
    // "secret" from the previous text is nil here, so each load starts with fresh globals even
    // though the steps pile up.
    ASSERT_TRUE(tasks.LoadTaskScript("task = { tostring(secret) }"));
    EXPECT_EQ(Names(tasks).back(), "nil");
}

struct HostileCase
{
    const char* label;
    const char* text;
    const char* errorPart; // in the error kept for the log
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.label;
}

class CTaskSystemHostileTextTest : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(CTaskSystemHostileTextTest, IsRefusedWithAWarningAndNoStepAdded)
{
    const HostileCase& c = GetParam();
    // mkstemp makes a unique path, and removing the file at once leaves a path that names nothing.
    // A script that reached the file system would create it, and the access check at the end would
    // see it.
    char marker[] = "/tmp/guide-hostile-XXXXXX";
    const int fd = mkstemp(marker);
    ASSERT_GE(fd, 0);
    close(fd);
    std::remove(marker);

    CTaskSystem tasks;
    Warnings warnings;
    tasks.SetWarningSink(warnings.Sink());
    // A one-step list loaded first shows that a refused text neither clears nor extends it.
    ASSERT_TRUE(tasks.LoadTaskScript("task = { 'Before()' }"));

    std::string text = c.text;
    const auto at = text.find("MARKER");
    // Swaps the six-character placeholder "MARKER" for the temporary path.
    if (at != std::string::npos)
        text.replace(at, 6, marker);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(tasks.LoadTaskScript(text)) << c.label;
    // The ten-second bound checks that the sandbox's own time limit stops the endless cases. The
    // test itself sets no timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.label;

    EXPECT_EQ(warnings.seen, (std::vector<std::string>{"WARNING|Lua Script is wrong!"})) << c.label;
    EXPECT_EQ(Names(tasks), (std::vector<std::string>{"Before"})) << c.label;
    // The reason is matched as a substring of the kept error, not compared whole.
    EXPECT_NE(tasks.GetLastError().find(c.errorPart), std::string::npos) << c.label << ": " << tasks.GetLastError();
    EXPECT_NE(access(marker, F_OK), 0) << c.label << ": the text reached the file system";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CTaskSystemHostileTextTest,
    ::testing::Values(
        HostileCase{"os", "os.execute('touch MARKER'); task = { 'A()' }", "execute"},
        HostileCase{"os.remove", "os.remove('MARKER'); task = { 'A()' }", "remove"},
        HostileCase{"io", "io.open('MARKER', 'w'):write('x'); task = { 'A()' }", "io"},
        HostileCase{"endless loop", "while true do end", "exceeds its"},
        HostileCase{"endless recursion in pcall", "local function f() return pcall(f) end while true do f() end",
                    "exceeds its"},
        HostileCase{"greedy", "task = { string.rep('x', 1024 * 1024 * 1024) }", "memory"},
        HostileCase{"not a table", "task = 'Start()'", "no table"}, HostileCase{"no task at all", "x = 1", "no table"},
        HostileCase{"load of bytecode", "task = assert(load(string.dump(function() return {} end)))()", "binary"},
        HostileCase{"loadstring of bytecode",
                    "task = assert(loadstring(string.dump(function() return {} end), 'x', 'b'))()", "binary"},
        HostileCase{"backtracking pattern", "task = { string.find(string.rep('a', 2000), string.rep('a-', 4) .. 'b') }",
                    "pattern too costly"},
        HostileCase{"backtracking gsub and gmatch",
                    "local s = string.rep('a', 3000) s:gsub('a*a*b', '') "
                    "for m in s:gmatch('(a*)(a*)b') do end task = {}",
                    "pattern too costly"},
        HostileCase{"cheap searches in a loop",
                    "local s = string.rep('a', 200000) for i = 1, 1e9 do s:find('b', 1, true) end", "time limit"},
        HostileCase{"library calls in a loop",
                    "local t = {} for i = 1, 200000 do t[i] = i end "
                    "for i = 1, 1e9 do table.sort(t) end",
                    "time limit"},
        HostileCase{"more steps than a task has", "task = {} for i = 1, 100000 do task[i] = 'Nope()' end",
                    "more steps"},
        HostileCase{"metatable on the globals", "setmetatable(_G, { __index = function() while true do end end })",
                    "no table"},
        HostileCase{"coroutine", "task = { coroutine.wrap(function() end) }", "coroutine"},
        HostileCase{"require", "require('os').execute('touch MARKER')", "require"},
        HostileCase{"dofile", "dofile('/etc/hostname')", "dofile"},
        HostileCase{"package and debug", "task = { package.path, debug.traceback() }", "package"},
        HostileCase{"syntax", "task = { 'A()' ", "expected"}, HostileCase{"binary chunk", "\x1bLua\x52", "binary"}));

TEST(CTaskSystemTest, MathStringTableAndTheClockOfOsAreThere)
{
    CTaskSystem tasks;
    Warnings warnings;
    tasks.SetWarningSink(warnings.Sink());
    // Only part of os is there: clock, date, time and difftime work. execute, getenv, io and
    // require are nil, so "Gone" gets "nilnilnilnil". ('a'):rep(0) is empty, so that entry is just
    // "Empty()".
    ASSERT_TRUE(tasks.LoadTaskScript(
        "task = { 'Show(' .. math.floor(2.7) .. ')', 'Year(' .. os.date('!%Y', 0) .. ')', "
        "'Clock(' .. type(os.clock()) .. ',' .. os.difftime(os.time(), os.time()) .. ')', "
        "(string.gsub('Start(x)', 'x', 'y')), table.concat({ 'F', '()' }), ('a'):rep(0) .. 'Empty()', "
        "'Gone(' .. tostring(os.execute) .. tostring(os.getenv) .. tostring(io) .. tostring(require) .. ')' }"))
        << tasks.GetLastError();
    EXPECT_EQ(Names(tasks), (std::vector<std::string>{"Show", "Year", "Clock", "Start", "F", "Empty", "Gone"}));
    std::vector<std::string> firstArguments;
    for (const Func& f : tasks.GetTaskList())
        firstArguments.push_back(f.params.empty() ? std::string() : f.params.front().text);
    EXPECT_EQ(firstArguments, (std::vector<std::string>{"2", "1970", "number", "y", "", "", "nilnilnilnil"}));
    EXPECT_TRUE(warnings.seen.empty());
    // Texts may still be loaded: they run in the same sandbox.
    ASSERT_TRUE(tasks.LoadTaskScript("task = load('return { \"Loaded()\" }')()")) << tasks.GetLastError();
    EXPECT_EQ(Names(tasks).back(), "Loaded");
}

struct LateErrorCase
{
    const char* label;
    const char* text;
    const char* errorPart;
};

void PrintTo(const LateErrorCase& c, std::ostream* os)
{
    *os << c.label;
}

class CTaskSystemLateErrorTest : public ::testing::TestWithParam<LateErrorCase>
{
};

TEST_P(CTaskSystemLateErrorTest, KeepsTheTableDefinedBeforeTheErrorAndTellsTheError)
{
    CTaskSystem tasks;
    Warnings warnings;
    tasks.SetWarningSink(warnings.Sink());
    // The error comes after "task" is set. The load still returns true, keeps both steps, gives no
    // warning and records the reason.
    EXPECT_TRUE(tasks.LoadTaskScript(GetParam().text));
    EXPECT_EQ(Names(tasks), (std::vector<std::string>{"Start", "Finish"}));
    EXPECT_TRUE(warnings.seen.empty());
    EXPECT_NE(tasks.GetLastError().find(GetParam().errorPart), std::string::npos) << tasks.GetLastError();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CTaskSystemLateErrorTest,
    ::testing::Values(LateErrorCase{"error", "task = { 'Start()', 'Finish()' } error('late')", "late"},
                      LateErrorCase{"nil call", "task = { 'Start()', 'Finish()' } io.write('x')", "io"},
                      LateErrorCase{"endless loop", "task = { 'Start()', 'Finish()' } while true do end",
                                    "exceeds its"},
                      // One block of a hundred kilobytes made once, and each text new by its number: every
                      // turn takes one new allocation and the copies it needs, so that the memory runs out long
                      // before the processor time does, also under the sanitizers' slower copies and
                      // allocations (a byte repeated a hundred thousand times took most of the time limit).
                      LateErrorCase{"out of memory",
                                    "task = { 'Start()', 2 } task[2] = 'Finish()' local t = {} "
                                    "local block = string.rep(string.rep('x', 1024), 100) "
                                    "while true do t[#t + 1] = block .. #t end",
                                    "memory"}));

TEST(CTaskSystemTest, FinalizersAreRefusedSoNoneRunsUnbounded)
{
    CTaskSystem tasks;
    // Lua runs finalizers with the hooks off: one that loops would hold the guide when the state is collected.
    EXPECT_TRUE(tasks.LoadTaskScript("task = { 'A()' } setmetatable({}, { __gc = function() while true do end end })"));
    EXPECT_NE(tasks.GetLastError().find("__gc"), std::string::npos) << tasks.GetLastError();
    // The next load appends B after A, so the earlier steps survive the refusal.
    ASSERT_TRUE(tasks.LoadTaskScript("task = { 'B()' }"));
    EXPECT_EQ(Names(tasks), (std::vector<std::string>{"A", "B"}));
}

// ---- Running the steps --------------------------------------------------------------------------------------

TEST(CTaskSystemTest, OneStepPerFrameAndUnknownNamesCostAFrameAndAWarning)
{
    CTaskSystem tasks;
    Warnings warnings;
    tasks.SetWarningSink(warnings.Sink());
    auto done = std::make_unique<CountingStep>(true);
    auto waits = std::make_unique<CountingStep>(false);
    CountingStep* doneStep = done.get();
    CountingStep* waitStep = waits.get();
    ASSERT_TRUE(tasks.AddFunction("Done", std::move(done)));
    ASSERT_TRUE(tasks.AddFunction("Wait", std::move(waits)));
    // A second function under an existing name is refused with false, and the first one stays
    // registered.
    EXPECT_FALSE(tasks.AddFunction("Done", std::make_unique<CountingStep>(false)));

    ASSERT_TRUE(tasks.LoadTaskScript("task = { 'Done()', 'Nope(1)', 'Done()', 'Wait()' }"));
    // Each Update calls only the head step. Done returns true, so it is removed: four steps become
    // three.
    tasks.Update();
    EXPECT_EQ(doneStep->calls, 1);
    EXPECT_EQ(Names(tasks).size(), 3u);
    tasks.Update(); // the unknown step: skipped with a warning, nothing else called this frame
    EXPECT_EQ(warnings.seen, (std::vector<std::string>{"宝贝提示|不能找到:Nope !"}));
    EXPECT_EQ(doneStep->calls, 1);
    tasks.Update();
    EXPECT_EQ(doneStep->calls, 2);
    // Wait returns false on each of the three frames, so it is called three times and stays the
    // only step.
    for (int i = 0; i < 3; ++i)
        tasks.Update();
    EXPECT_EQ(waitStep->calls, 3);
    EXPECT_EQ(Names(tasks), (std::vector<std::string>{"Wait"}));
    // After ClearTasks the list is empty, and Update calls nothing: the count stays at three.
    tasks.ClearTasks();
    tasks.Update();
    EXPECT_EQ(waitStep->calls, 3);
}

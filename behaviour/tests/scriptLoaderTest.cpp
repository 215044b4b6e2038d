/*
 * Tests scriptLoader, the host that runs Lua behaviour scripts from a folder. The cases cover
 * listing and running the folder's .lua files and keeping RunScript inside the folder. They also
 * cover filling a StateTransitOdds through the scripts' global LoadStateTransitOdds and calling
 * script functions with a dog or toy pointer. The error texts are checked exactly where they go to
 * the message bus, the engine log, a message box and stderr. Most cases use
 * behaviourtest::ScriptHostTest fixtures, which provide host, Run and exitRequests. The error
 * cases empty the bus with DrainMessages and compare each posted id and its parameters.
 */
#include "behaviour/CToy.h"
#include "behaviour/LuaErrorHandler.h"
#include "behaviour/ScriptPath.h"
#include "behaviour/StateTransitOdds.h"
#include "behaviour/tests/BehaviourTestSupport.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>

using behaviourtest::DrainMessages;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{
// Ran reads the Lua global table "ran". In these tests it lists, in run order, the base names of
// the scripts that got far enough to record themselves.
class scriptLoaderListingTest : public behaviourtest::ScriptHostTest
{
protected:
    std::vector<std::string> Ran()
    {
        ScriptStrings ran;
        host.GetTable("ran", ran);
        return ran;
    }
};

class scriptLoaderCallTest : public behaviourtest::ScriptHostTest
{
protected:
    /// Loads Lua text as a chunk named "calls", so error texts have a short, known source.
    void Define(const std::string& text)
    {
        lua_State* L = host.GetLuaState();
        // A chunk name starting with '=' is used as given in Lua's error positions, so errors read
        // "calls:2" rather than a quoted piece of the source.
        ASSERT_EQ(LUA_OK, luaL_loadbuffer(L, text.data(), text.size(), "=calls"));
        ASSERT_EQ(LUA_OK, lua_pcall(L, 0, 0, 0));
    }

    const char* const kFunctions = "function ok(dog) seen = dog end\n"          // line 1
                                   "function helper() return missing + 1 end\n" // line 2
                                   "function fails(dog) helper() end\n"         // line 3
                                   "function direct(dog) local t = nil return t.x end\n"
                                   "function withParam(dog, p) param = p if p == 'bad' then error('no') end end\n";
};
} // namespace

// In byte order "Zeta.lua" comes before "a_first.lua" because 'Z' (0x5A) sorts below 'a' (0x61).
TEST_F(scriptLoaderListingTest, ListsLuaFilesOfTheFolderInByteOrder)
{
    // upper.LUA (case of the extension), notes.txt and the folder folder.lua are not listed.
    EXPECT_THAT(host.GetScriptList(),
                ElementsAre("Zeta.lua", "a_first.lua", "b_broken.lua", "c_fails.lua", "d.twice.lua"));
}

TEST_F(scriptLoaderListingTest, EachScriptRunsOncePerRunAfterRestarts)
{
    host.Restart();
    host.Restart();
    // Drains whatever the restarts posted, so only this run's reports are counted below.
    DrainMessages();
    // The return counts all five listed scripts. It includes b_broken, which records nothing, and
    // c_fails, which records itself before its error; d.twice still appears only once after two
    // restarts.
    EXPECT_EQ(5, host.RunAllScripts());
    EXPECT_THAT(Ran(), ElementsAre("Zeta", "a_first", "c_fails", "d.twice"));
    EXPECT_EQ(5u, host.GetScriptList().size());

    // The broken and the failing script are reported on the console and the others carry on.
    const auto messages = DrainMessages();
    ASSERT_EQ(2u, messages.size());
    for (const auto& m : messages)
    {
        // Each report is message 28, carrying the error text and then the colour "light red".
        EXPECT_EQ(28, m.id);
        ASSERT_EQ(2u, m.params.size());
        EXPECT_EQ("light red", m.params[1]);
    }
    EXPECT_THAT(messages[0].params[0], HasSubstr("b_broken.lua"));
    EXPECT_THAT(messages[1].params[0], HasSubstr("c_fails stops here"));
    // The failed scripts leave nothing behind on the Lua stack.
    EXPECT_EQ(0, lua_gettop(host.GetLuaState()));
}

TEST_F(scriptLoaderListingTest, RunScriptStaysInsideTheScriptFolder)
{
    EXPECT_TRUE(host.RunScript("a_first.lua"));
    // A subfolder is not listed, yet a script inside it runs when named by its relative path.
    EXPECT_TRUE(host.RunScript("folder.lua/inner.lua"));
    EXPECT_FALSE(host.RunScript("missing.lua"));
    DrainMessages();
    // Each refused name fails and posts exactly one message 28, including
    // "folder.lua/../a_first.lua", which would lead back inside the folder. None of them runs a
    // script, so Ran keeps two entries.
    for (const char* escaping : {"../listing/a_first.lua", "folder.lua/../a_first.lua", "/etc/hostname"})
    {
        EXPECT_FALSE(host.RunScript(escaping)) << escaping;
        const auto messages = DrainMessages();
        ASSERT_EQ(1u, messages.size()) << escaping;
        EXPECT_EQ(28, messages[0].id);
    }
    EXPECT_THAT(Ran(), ElementsAre("a_first", "inner"));
}

TEST(scriptLoaderTest, EmptyFolderRunsNothingAndTheOddsLoaderFails)
{
    // The folder holds no scripts, so the global LoadStateTransitOdds is never defined and calling
    // it hits a nil value.
    const hltest::TempFolder folder("behaviour-empty");
    hl::RecordingMessageBox boxes;
    hl::Services services = hl::Services::current();
    services.messageBox = &boxes;
    hl::ScopedServices scope(services);
    int exitRequests = 0;
    behaviourtest::EngineLogCapture log;

    scriptLoader host;
    host.SetScriptFolder(folder.Path());
    // FakeDesktop counts exit requests through this pointer, so exitRequests shows that the failed
    // odds load asked once for the program to exit.
    host.SetDesktop(std::make_unique<behaviourtest::FakeDesktop>(&exitRequests));
    host.Init();
    EXPECT_EQ(0, host.RunAllScripts());
    StateTransitOdds odds;
    // The failure throws ScriptCallError and also shows a message box, whose text is written to
    // the engine log unchanged.
    EXPECT_THROW(host.LoadStateTransitOdds(odds), ScriptCallError);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Luabind call_function failed", boxes.boxes[0].caption);
    EXPECT_THAT(boxes.boxes[0].text, StartsWith(" scriptLoader.h luabind call_function failed:"));
    EXPECT_THAT(boxes.boxes[0].text, HasSubstr("attempt to call a nil value"));
    EXPECT_EQ(1, exitRequests);
    EXPECT_THAT(log.lines, ::testing::Contains(boxes.boxes[0].text));
}

class scriptLoaderOddsTest : public behaviourtest::ScriptHostTest
{
protected:
    // Uses the "odds" script folder, which RunAllScripts below finds to hold a single script.
    scriptLoaderOddsTest() : ScriptHostTest("odds") {}
};

TEST_F(scriptLoaderOddsTest, ScriptsFillTheOddsTable)
{
    EXPECT_EQ(1, host.RunAllScripts());
    StateTransitOdds odds;
    host.LoadStateTransitOdds(odds);
    ASSERT_EQ(2u, odds.States.size());
    const StateOdds& stand = odds.States.at("c_Stand");
    EXPECT_FLOAT_EQ(2.0f, stand.Duration);
    // Total 4 with c_Stand_Walk at 3 means the script's other transitions from c_Stand weigh 1
    // together.
    EXPECT_FLOAT_EQ(4.0f, stand.Total);
    EXPECT_FLOAT_EQ(3.0f, stand.Transitions.at("c_Stand_Walk"));
    EXPECT_EQ(0, exitRequests);
}

TEST_F(scriptLoaderOddsTest, AReloadReplacesTheOddsAndAFailingOneKeepsThem)
{
    EXPECT_EQ(1, host.RunAllScripts());
    StateTransitOdds odds;
    host.LoadStateTransitOdds(odds);
    // The reloaded scripts know only c_Sit now, with another duration.
    Run("function LoadStateTransitOdds(odds) odds:InsertState('c_Sit', 9.0) end");
    // Run has redefined the global, and c_Stand being gone after this load shows that the table is
    // emptied before the scripts fill it again.
    host.LoadStateTransitOdds(odds);
    ASSERT_EQ(1u, odds.States.size());
    EXPECT_FLOAT_EQ(9.0f, odds.States.at("c_Sit").Duration);
    Run("function LoadStateTransitOdds(odds) odds:InsertState('c_Grovel', 1.0) error('broken') end");
    // The failing script inserted c_Grovel before its error, yet odds still holds only c_Sit, so a
    // load that throws leaves the previous table as it was.
    EXPECT_THROW(host.LoadStateTransitOdds(odds), ScriptCallError);
    ASSERT_EQ(1u, odds.States.size());
    EXPECT_EQ(1u, odds.States.count("c_Sit"));
}

TEST_F(scriptLoaderCallTest, CallFunctionPassesTheDogAndRemembersTheLastFunction)
{
    Define(kFunctions);
    CToy dog; // any registered class stands in for the dog
    dog.Energy = 7.0f;
    // On success CallFunction returns true and records the function's name for GetLastFunction.
    EXPECT_TRUE(host.CallFunction("ok", &dog));
    EXPECT_EQ("ok", host.GetLastFunction());
    Run("assert(seen.Energy == 7)");
    // A null dog reaches the script as nil.
    EXPECT_TRUE(host.CallFunction("ok", nullptr));
    Run("assert(seen == nil)");
    // The text parameter becomes the script function's second argument, after the dog.
    host.CallFunction("withParam", "hello", nullptr);
    EXPECT_EQ("withParam", host.GetLastFunction());
    Run("assert(param == 'hello')");
    EXPECT_TRUE(DrainMessages().empty());
}

TEST_F(scriptLoaderCallTest, CallFunctionErrorsAreLoggedAndPostedWithTheirExactTexts)
{
    Define(kFunctions);
    behaviourtest::EngineLogCapture log;
    ASSERT_TRUE(host.CallFunction("ok", nullptr));

    // Script errors and undefined functions make CallFunction return false rather than throw.
    EXPECT_FALSE(host.CallFunction("fails", nullptr));
    host.CallFunction("withParam", "bad", nullptr);
    EXPECT_FALSE(host.CallFunction("notDefined", nullptr));
    EXPECT_EQ("ok", host.GetLastFunction()) << "failed calls leave the last function alone";

    const std::string first =
        "fails scriptLoader::CallFunction luabind call_function failed: calls:2(global helper) calls:2: attempt to ";
    const std::string second = "withParamscriptLoader::CallFunction luabind call_function failed:[C]:-1(global error) "
                               "calls:5: no";
    const std::string third = "notDefined scriptLoader::CallFunction luabind call_function failed: ";
    const auto messages = DrainMessages();
    ASSERT_EQ(3u, messages.size());
    for (const auto& m : messages)
    {
        // Every failure posts message 29, with the caption first and the full text second.
        EXPECT_EQ(29, m.id);
        ASSERT_EQ(2u, m.params.size());
        EXPECT_EQ("Luabind call_function failed", m.params[0]);
    }
    EXPECT_THAT(messages[0].params[1], StartsWith(first));
    EXPECT_THAT(messages[1].params[1], StartsWith(second));
    EXPECT_THAT(messages[2].params[1], StartsWith(third));
    EXPECT_THAT(messages[2].params[1], HasSubstr("attempt to call a nil value"));
    ASSERT_EQ(3u, log.lines.size());
    for (std::size_t i = 0; i < 3; ++i)
    {
        // The engine log gets the same text as the message, at normal level.
        EXPECT_EQ(messages[i].params[1], log.lines[i]);
        EXPECT_EQ(Ogre::LML_NORMAL, log.levels[i]);
    }
    EXPECT_EQ(0, lua_gettop(host.GetLuaState()));
}

TEST_F(scriptLoaderCallTest, ErrorHandlerNamesOnlyNamedFunctions)
{
    Define(kFunctions);
    Define("function anon(dog) local f = function() local t = nil return t.x end f() end");
    host.CallFunction("direct", nullptr);
    host.CallFunction("anon", nullptr);
    const auto messages = DrainMessages();
    ASSERT_EQ(2u, messages.size());
    // Called from the host, the function has no name of its own; neither has an anonymous local.
    EXPECT_THAT(messages[0].params[1], HasSubstr("failed: calls:4 calls:4: attempt to index local 't'"));
    // A local holding a function is named by its variable, so the anonymous function shows as
    // "(local f)".
    EXPECT_THAT(messages[1].params[1], HasSubstr("failed: calls:1(local f) calls:1:"));
    Define("function unnamed(dog) string.gsub('a', 'a', function() local t = nil return t.x end) end");
    host.CallFunction("unnamed", nullptr);
    const auto third = DrainMessages();
    ASSERT_EQ(1u, third.size());
    // A function passed straight to string.gsub has no name either, so only its source and line
    // appear.
    EXPECT_THAT(third[0].params[1], HasSubstr("failed: calls:1 calls:1:"));
}

TEST_F(scriptLoaderCallTest, AnErrorInLineTwelveOfAGlobalTickReadsSourceLineAndName)
{
    // Eleven lines before tick, which a behaviour script's update calls every frame.
    Define(std::string(11, '\n') +
           "function tick(dog) local t = nil return t.x end\nfunction update(dog) tick(dog) end\n");
    host.CallFunction("update", nullptr);
    const auto messages = DrainMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_THAT(messages[0].params[1], HasSubstr("failed: calls:12(global tick) calls:12: attempt to index local 't'"));
}

TEST_F(scriptLoaderCallTest, CallToyFunctionAnswersOneZeroOrMinusOne)
{
    Define("function toy_true(toy) return toy.Energy > 1 end\n"
           "function toy_number(toy) return 5 end\n"
           "function toy_nothing(toy) end\n"
           "function toy_error(toy) error('broken') end\n");
    CToy toy;
    toy.Energy = 2.0f;
    // A true result gives 1, while false, a number or no result gives 0. A missing function or an
    // error gives -1, and unlike CallFunction nothing is posted to the bus.
    EXPECT_EQ(1, host.CallToyFunction("toy_true", &toy));
    toy.Energy = 0.5f;
    EXPECT_EQ(0, host.CallToyFunction("toy_true", &toy));
    EXPECT_EQ(-1, host.CallToyFunction("toy_missing", &toy));
    EXPECT_EQ(-1, host.CallToyFunction("toy_error", &toy));
    EXPECT_EQ(0, host.CallToyFunction("toy_number", &toy));
    EXPECT_EQ(0, host.CallToyFunction("toy_nothing", &toy));
    EXPECT_TRUE(DrainMessages().empty());
    EXPECT_EQ(0, lua_gettop(host.GetLuaState()));
}

TEST_F(scriptLoaderCallTest, DoStringPrintsErrorsInItsOwnForm)
{
    ::testing::internal::CaptureStderr();
    // Level 0 keeps Lua from prefixing a position, so stderr shows the bare message inside the
    // fixed ".\\Src\\ScriptLoader:267" form.
    EXPECT_FALSE(host.DoString("error('plain failure', 0)"));
    EXPECT_EQ(".\\Src\\ScriptLoader:267\"ERROR: \"plain failure\"\"\n", ::testing::internal::GetCapturedStderr());
    ::testing::internal::CaptureStderr();
    // A syntax error's message starts with Lua's "[string" chunk name, which is taken from the
    // source text.
    EXPECT_FALSE(host.DoString("x = = 1"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), StartsWith(".\\Src\\ScriptLoader:267\"ERROR: \"[string"));
    EXPECT_TRUE(host.DoString("x = 1"));
    EXPECT_EQ(0, lua_gettop(host.GetLuaState()));
}

// This host was never given a folder or Init, so it has no Lua state, and each call returns its
// failure value without running anything.
TEST(scriptLoaderTest, RefusesEveryCall)
{
    scriptLoader host;
    EXPECT_EQ(nullptr, host.GetLuaState());
    EXPECT_FALSE(host.RunScript("a.lua"));
    EXPECT_EQ(-1, host.CallToyFunction("x", nullptr));
    EXPECT_FALSE(host.DoString("x = 1"));
    ScriptStrings out;
    EXPECT_FALSE(host.GetTable("x", out));
    // Drains whatever the refusals may have posted, so nothing is left on the process-wide bus for
    // later tests.
    DrainMessages();
}

// Content scripts that loop for ever, fail to load or fail in DogBegin: each is reported with what and where,
// and the pet goes on and still closes cleanly.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int kExitWaitMs = 40000;

void ExpectCleanClose(AssembledClient& client)
{
    ASSERT_TRUE(client.Running()) << client.Log();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

TEST(HearthlingScriptTest, EndlessEventHandlerIsStoppedAndTheCloseIsServed)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_endless.lua", "function event_spin(dog)\n  local n = 0\n  while true do n = n + 1 end\nend\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.PostUrl("tumblekin://event/spin/x"));
    EXPECT_TRUE(client.WaitForLog("event_spin: ", 20000)) << client.Log();
    EXPECT_TRUE(client.WaitForLog("script stopped", 1)) << client.Log();
    ExpectCleanClose(client);
}

/// A DogBegin that fails, by an error or by running too long: the user is told in a box, and once it is
/// answered the client closes as another program's close request closes it.
struct FailingBegin
{
    const char* name;
    const char* script;
    const char* told;
};

class HearthlingFailingBeginTest : public testing::TestWithParam<FailingBegin>
{
};

TEST_P(HearthlingFailingBeginTest, FailingDogBeginIsBoxedAndTheClientCloses)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_begin_fails.lua", GetParam().script);
    ASSERT_TRUE(client.Start());
    EXPECT_TRUE(client.WaitForLog(GetParam().told, 30000)) << client.Log();
    // The box comes before the pet's first frame; its OK lets the client go on to its close.
    ASSERT_TRUE(client.CloseWindowTitled("Luabind call_function failed", 30000)) << client.Log();
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
    EXPECT_TRUE(client.WaitForLog("HsqState::Begin luabind call_function failed:", 1)) << client.Log();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HearthlingFailingBeginTest,
    testing::Values(
        FailingBegin{"Error", "function DogBegin(dog)\n  error('no greeting today')\nend\n", "no greeting today"},
        // A handler that swallows errors with its own pcall cannot keep the loop going either.
        FailingBegin{"Endless",
                     "function DogBegin(dog)\n  while true do pcall(function() while true do end end) end\nend\n",
                     "script stopped: DogBegin ran more than"}),
    [](const testing::TestParamInfo<FailingBegin>& info) { return std::string(info.param.name); });

TEST(HearthlingScriptTest, ScriptThatFailsToLoadIsReportedWithFileAndLineAndSkipped)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_broken.lua", "-- fine\nfunction broken(\n  x = = 1\nend\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    EXPECT_TRUE(client.WaitForLog("script skipped: ", 10000)) << client.Log();
    EXPECT_TRUE(client.WaitForLog("zz_broken.lua:3:", 1)) << client.Log();
    ExpectCleanClose(client);
}

} // namespace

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

TEST(HearthlingScriptTest, EndlessDogBeginIsStoppedAndThePetRuns)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    // A handler that swallows errors with its own pcall cannot keep the loop going either.
    client.AddScript("zz_endless_begin.lua",
                     "function DogBegin(dog)\n  while true do pcall(function() while true do end end) end\nend\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    EXPECT_TRUE(client.WaitForLog("script stopped: DogBegin ran more than", 10000)) << client.Log();
    ExpectCleanClose(client);
}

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

TEST(HearthlingScriptTest, FailingDogBeginLeavesThePetStanding)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_begin_fails.lua", "function DogBegin(dog)\n  error('no greeting today')\nend\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    EXPECT_TRUE(client.WaitForLog("no greeting today", 10000)) << client.Log();
    // No modal box holds the frames: the window's commands are still served.
    ExpectCleanClose(client);
}
} // namespace

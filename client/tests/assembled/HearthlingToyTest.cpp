// A toy started through its URL command in the assembled client: the fetch game starts, a tire request
// ends it (the pet walks home and the toy stops), a toy without its mesh is refused, and the client stays
// up and closes cleanly.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
constexpr int kExitWaitMs = 40000;
constexpr int kGameWaitMs = 20000;

TEST(HearthlingToyTest, BallAndCarGamesStartEndAndTheClientStaysUp)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    // Marks the stages the test waits for; the content's own hooks do the rest.
    client.AddScript("zz_toy_test.lua",
                     "local start = ball_start\n"
                     "function ball_start(t) start(t) t:Trace('toy test: ball started', 'light green') end\n"
                     "local stop = ball_stop\n"
                     "function ball_stop(t) stop(t) t:Trace('toy test: ball stopped', 'light green') end\n"
                     "local car = car_start\n"
                     "function car_start(t) car(t) t:Trace('toy test: car started', 'light green') end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"));
    ASSERT_TRUE(client.WaitForLog("toy test: ball started", kGameWaitMs)) << client.Log();
    // HL_TOY_SCREENSHOT=<file.png> keeps a picture of the pet waiting for the throw (the README's picture).
    if (const char* shot = std::getenv("HL_TOY_SCREENSHOT"))
    {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_EQ(0, std::system(("import -window root '" + std::string(shot) + "'").c_str()));
    }
    // A second start while the ball plays is ignored.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=cube"));
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24")); // tire: home within 8 s, then the stop
    ASSERT_TRUE(client.WaitForLog("toy test: ball stopped", kGameWaitMs)) << client.Log();
    EXPECT_EQ(0, client.CountInLog("cube: game over"));

    // A toy without a mesh is refused and leaves the pet free for the next one.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=nosuchtoy"));
    ASSERT_TRUE(client.WaitForLog("toy refused: nosuchtoy", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"));
    ASSERT_TRUE(client.WaitForCount("toy test: ball started", 2, kGameWaitMs)) << client.Log();

    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForCount("toy test: ball stopped", 2, kGameWaitMs)) << client.Log();

    // The car: started, tired through its URL command, and the pet is free again afterwards.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=car&script=car"));
    ASSERT_TRUE(client.WaitForLog("toy test: car started", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"));
    ASSERT_TRUE(client.WaitForCount("toy test: ball started", 3, kGameWaitMs)) << client.Log();

    EXPECT_TRUE(client.Running());
    ASSERT_TRUE(client.Close()); // the close sequence stops the running ball
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace

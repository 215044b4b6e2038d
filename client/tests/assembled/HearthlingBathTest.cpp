// A bath in the assembled client: the URL command starts it, the bath widget takes the mouse, rubbing the
// pet's head during the bath makes it react through its script, and the client still closes cleanly with
// the lather built.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
constexpr int kExitWaitMs = 40000;

TEST(HearthlingBathTest, BathStartedByUrlTakesTheMouseAndTheHeadReacts)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_bath_probe.lua", "function event_aWash_head(dog) print('PROBE-WASH-HEAD') end\n"
                                          "function event_aWash_fin(dog) print('PROBE-WASH-FIN') end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=16&action=clean"));
    // The bath's shower head and soap are loaded when the bath starts.
    ASSERT_TRUE(client.WaitForLog("Mesh: Loading yuhua.mesh", 15000)) << client.Log();

    // Hold the left button and sweep the pet window: the bath widget names the part under each move, and
    // the head makes the pet react. The moves reach only the bath widget, so the window does not move.
    // The pet keeps moving, so a sweep may miss its head: a few sweeps are allowed.
    bool reacted = false;
    for (int sweep = 0; sweep < 4 && !reacted; ++sweep)
    {
        ASSERT_TRUE(client.PostPaced(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)));
        for (int y = 0; y < 320; y += 12)
            for (int x = 0; x < 320; x += 12)
                ASSERT_TRUE(client.PostPaced(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y))) << client.Log();
        ASSERT_TRUE(client.PostPaced(WM_LBUTTONUP, 0, MAKELPARAM(2, 2)));
        reacted = client.WaitForLog("PROBE-WASH-HEAD", 4000);
    }
    EXPECT_TRUE(reacted) << client.Log();
    EXPECT_EQ(client.CountInLog("PROBE-WASH-FIN"), 0);

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace

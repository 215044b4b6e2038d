// Closing the assembled client through the doors other programs use: it says goodbye, exits 0 and leaves no
// crash report.
#include "app/tests/assembled/AssembledClient.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kExitWaitMs = 40000;

TEST(HearthlingCloseTest, OfflineClientClosesCleanlyOnUserCloseMessage)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace

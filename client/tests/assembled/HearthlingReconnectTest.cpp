// A malformed frame from the pet server: the client says so on its console and reconnects as after a drop. A pet
// server that cannot be reached is named in the client's log with the reason, which its box does not tell.
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace
{
class HearthlingReconnectTest : public testing::TestWithParam<PetServerStandin::Malformed>
{
};

TEST_P(HearthlingReconnectTest, ProtocolErrorIsToldAndTheLinkIsRestored)
{
    AssembledPetServer server;
    AssembledClient::Options options;
    options.server = &server;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.WaitForLog("HandlDogProtocal")) << client.Log();
    const int logins = server.Server().Logins();
    server.Server().SendMalformed(GetParam());
    // The back-off's first step is 3 s; connecting and logging in again take a moment more.
    EXPECT_TRUE(hltest::WaitFor([&] { return server.Server().Logins() > logins; }, 20000)) << client.Log();
    EXPECT_TRUE(client.WaitForLog("pet server link closed: malformed frame", 1)) << client.Log();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

TEST(HearthlingServerDownTest, TheLogNamesTheServerNotReachedAndWhy)
{
    AssembledPetServer server;
    const std::string port = std::to_string(server.Port());
    server.Server().Stop();
    AssembledClient::Options options;
    options.server = &server;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    EXPECT_TRUE(client.WaitForLog(
        "CNetImpl: pet server not reached: cannot connect to 127.0.0.1:" + port + ": Connection refused", 60000))
        << client.Log();
    // The session's end, as the desktop ends it, also while the login waits or its box is up.
    client.Signal(SIGTERM);
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.ended) << "still running 40 s after SIGTERM\n" << client.Log();
    EXPECT_FALSE(exit.signaled) << exit.Describe();
    EXPECT_FALSE(client.CrashReportWritten());
}

INSTANTIATE_TEST_SUITE_P(Frames, HearthlingReconnectTest,
                         testing::Values(PetServerStandin::Malformed::UnknownKind,
                                         PetServerStandin::Malformed::Oversized,
                                         PetServerStandin::Malformed::CutRecords));
} // namespace

// A malformed frame from the pet server: the client says so on its console and reconnects as after a drop.
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Frames, HearthlingReconnectTest,
                         testing::Values(PetServerStandin::Malformed::UnknownKind,
                                         PetServerStandin::Malformed::Oversized,
                                         PetServerStandin::Malformed::CutRecords));
} // namespace

// Closing the assembled client through the doors other programs and the session use: it says goodbye, exits 0
// and leaves no crash report, offline and logged in to the pet server.
#include "platform/PetWindowNames.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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

/// The close doors: WM_USER+100 (another program), WM_CLOSE (the window manager).
class HearthlingCloseLoggedInTest : public testing::TestWithParam<UINT>
{
};

TEST_P(HearthlingCloseLoggedInTest, LoggedInClientClosesCleanly)
{
    AssembledPetServer server;
    AssembledClient::Options options;
    options.server = &server;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    // Tells when the pet record reaches the scripts.
    client.AddScript("zz_close_test.lua", "local update = update_dog\n"
                                          "function update_dog(dog, pet)\n"
                                          "    update(dog, pet)\n"
                                          "    print('PROBE pet record in the scripts')\n"
                                          "    io.stdout:flush()\n"
                                          "end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    // The pet record the server pushed at registration reaches the scripts before the close.
    ASSERT_TRUE(client.WaitForLog("PROBE pet record in the scripts", kExitWaitMs)) << client.Log();
    ASSERT_TRUE(client.Post(GetParam()));
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten()) << client.Log();
    EXPECT_EQ(client.Log().find("pure virtual"), std::string::npos);
}

// WM_CLOSE asks the exit question first; HearthlingDesktopTest answers it and checks the same clean end.
INSTANTIATE_TEST_SUITE_P(Doors, HearthlingCloseLoggedInTest, testing::Values(hl::PetWindow::kCloseRequest));

TEST(HearthlingCloseTest, SessionEndSavesTheSettingsBeforeTheProcessEnds)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_FALSE(std::filesystem::exists(client.SettingsFile()));
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    client.Signal(SIGTERM);
    const AssembledClient::Exit exit = client.WaitForExit(10000);
    ASSERT_TRUE(exit.ended) << client.Log();
    EXPECT_FALSE(exit.signaled) << exit.Describe();
    EXPECT_TRUE(std::filesystem::exists(client.SettingsFile())) << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace

namespace
{
/// The end of the desktop session seen as the display going away (the user logs out): offline and logged in.
class HearthlingDisplayGoneTest : public testing::TestWithParam<bool>
{
};

TEST_P(HearthlingDisplayGoneTest, DisplayGoneEndsTheClientWithoutACrash)
{
    const bool loggedIn = GetParam();
    // An X server of the test's own, which the test ends under the client as a logout of the desktop does.
    hltest::XvfbServer x(QSize(1024, 768));
    ASSERT_FALSE(x.Display().empty()) << "no X server of the test's own";
    std::unique_ptr<AssembledPetServer> server;
    AssembledClient::Options options;
    options.env["DISPLAY"] = x.Display();
    if (loggedIn)
    {
        server = std::make_unique<AssembledPetServer>();
        options.server = server.get();
    }
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    if (loggedIn)
        ASSERT_TRUE(server->WaitForLogin()) << client.Log();
    // The pet runs its frames on the display for a while before it goes.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    x.End();
    const AssembledClient::Exit exit = client.WaitForExit(20000);
    ASSERT_TRUE(exit.ended) << "the client outlived its display\n" << client.Log();
    EXPECT_FALSE(exit.signaled) << exit.Describe() << "\n" << client.Log();
    EXPECT_EQ(exit.code, 1) << exit.Describe();
    EXPECT_FALSE(client.CrashReportWritten()) << client.Log();
    EXPECT_NE(client.Log().find("the display is gone"), std::string::npos) << client.Log();
    // The settings were saved whole, not left half-written.
    ASSERT_TRUE(std::filesystem::exists(client.SettingsFile())) << client.Log();
    EXPECT_GT(std::filesystem::file_size(client.SettingsFile()), 0u);
    EXPECT_EQ(client.Log().find("settings not saved"), std::string::npos) << client.Log();
}

INSTANTIATE_TEST_SUITE_P(Sessions, HearthlingDisplayGoneTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "LoggedIn" : "Offline"); });
} // namespace

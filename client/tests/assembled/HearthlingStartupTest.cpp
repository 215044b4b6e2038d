// What the client is started with: a settings path that is no file, a settings file that cannot be saved, a
// missing or damaged pet mesh. Each is told clearly; the status says whether the run succeeded.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr int kExitWaitMs = 40000;

struct SettingsCase
{
    const char* name;
    const char* settings;   ///< below the work folder
    const char* makeFolder; ///< made a folder first, or null
    const char* makeFile;   ///< made a regular file first, or null
    const char* loadLine;   ///< expected in the log, or null
    const char* saveLine;   ///< expected in the log
};

class HearthlingStartupSettingsTest : public testing::TestWithParam<SettingsCase>
{
};

TEST_P(HearthlingStartupSettingsTest, UnusableSettingsFileIsReportedAndTheDefaultsAreUsed)
{
    const SettingsCase& c = GetParam();
    AssembledClient::Options options;
    options.settingsFile = c.settings;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    if (c.makeFolder)
        fs::create_directories(client.WorkDir() / c.makeFolder);
    if (c.makeFile)
        std::ofstream(client.WorkDir() / c.makeFile) << "not a folder";
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    if (c.loadLine)
        EXPECT_TRUE(client.WaitForLog(c.loadLine, 1)) << client.Log();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_TRUE(client.WaitForLog("settings not saved: ", 1)) << client.Log();
    EXPECT_TRUE(client.WaitForLog(c.saveLine, 1)) << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

INSTANTIATE_TEST_SUITE_P(Paths, HearthlingStartupSettingsTest,
                         testing::Values(SettingsCase{"Folder", "cfg", "cfg", nullptr, "not a regular file",
                                                      "Is a directory"},
                                         SettingsCase{"ParentIsAFile", "plain/hearthling.cfg", nullptr, "plain",
                                                      nullptr, "Not a directory"}),
                         [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

/// Pet meshes the client cannot show: missing, or bytes that are no mesh.
class HearthlingStartupPetMeshTest : public testing::TestWithParam<const char*>
{
};

TEST_P(HearthlingStartupPetMeshTest, UnusablePetMeshEndsTheRunWithAClearErrorAndAFailureStatus)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    const fs::path mesh = client.Root() / "Content/model/dog_hsq.mesh";
    ASSERT_TRUE(fs::exists(mesh));
    if (std::string(GetParam()) == "missing")
        fs::remove(mesh);
    else
        std::ofstream(mesh, std::ios::binary | std::ios::trunc) << std::string(300, '\x7f') << "not a mesh";
    ASSERT_TRUE(client.Start());
    // A box says what is wrong (not the engine's raw exception); closing it is the user's OK.
    EXPECT_TRUE(client.CloseWindowTitled("翻滚仔无法启动", 30000))
        << client.Log() << testing::PrintToString(AssembledClient::WindowTitles());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    ASSERT_TRUE(exit.ended) << client.Log();
    EXPECT_FALSE(exit.signaled) << exit.Describe() << "\n" << client.Log();
    EXPECT_NE(exit.code, 0) << client.Log();
    EXPECT_TRUE(client.WaitForLog("the pet cannot be shown", 1)) << client.Log();
    EXPECT_TRUE(client.WaitForLog("dog_hsq.mesh", 1)) << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

INSTANTIATE_TEST_SUITE_P(Meshes, HearthlingStartupPetMeshTest, testing::Values("missing", "damaged"));

/// The pet is put on screen before the windows it does not show: offline, no dialog exists at the first frame.
TEST(HearthlingStartupTest, DialogsAreMadeAfterThePetsFirstFrame)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForLog("the modeless dialogs are made", 30000)) << client.Log();
    const std::string log = client.Log();
    const std::size_t first = log.find("the pet's first frame is on screen");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_LT(first, log.find("the modeless dialogs are made")) << log;
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace

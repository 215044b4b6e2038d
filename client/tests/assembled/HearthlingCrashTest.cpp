// A client that a fatal signal ends, as the user sees it: the crash report and the dump beside the program, and a
// box that says the program met an error, shown by a process of its own after the pet has gone.
#include "testsupport/AssembledClient.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kBoxWaitMs = 60000;

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The processes of the copy's client program started to show the crash box.
std::vector<pid_t> BoxProcesses(const std::filesystem::path& program)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (!std::filesystem::equivalent(entry.path() / "exe", program, error))
            continue;
        if (ReadAll(entry.path() / "cmdline").find(std::string("-crashbox") + '\0') != std::string::npos)
            found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

TEST(HearthlingCrashTest, AFaultIsReportedAndToldInABoxAfterThePetHasGone)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();

    client.Signal(SIGSEGV);
    const AssembledClient::Exit exit = client.WaitForExit();
    ASSERT_TRUE(exit.ended) << client.Log();
    EXPECT_TRUE(exit.signaled && exit.signal == SIGSEGV) << exit.Describe() << "\n" << client.Log();
    EXPECT_NE(ReadAll(client.Binaries() / "ERRORLOG.TXT").find("Failure: fatal signal SIGSEGV\r\n"), std::string::npos)
        << client.Log();
    EXPECT_TRUE(std::filesystem::exists(client.Binaries() / "CRASH.DMP"));

    // The box comes up with its text and its title, and goes when the user closes it.
    EXPECT_TRUE(client.CloseWindowTitled("错误", kBoxWaitMs)) << client.Log();
    EXPECT_EQ(client.CountInLog("错误: 您的程序遇到错误，请联系技术人员"), 1) << client.Log();
    const std::filesystem::path program = client.Binaries() / "Hearthling";
    EXPECT_TRUE(hltest::WaitFor([&] { return BoxProcesses(program).empty(); }, 20000)) << "the box did not go";
    for (pid_t box : BoxProcesses(program))
        ::kill(box, SIGKILL);
}
} // namespace

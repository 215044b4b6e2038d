// A soak of the assembled client: mixed URL commands of every kind (every toy, the bath, named effects, web
// pages) and server tasks for a while, then nothing at all for a while; the client stays up, writes no crash
// report, and its memory stays flat while it idles. In the suite it runs a couple of minutes;
// HL_SOAK_MINUTES=<n> runs the commands for n minutes and then idles n/6 minutes (at least one).
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"

#include "client/tests/assembled/HearthlingWebSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kSoakExitWaitMs = 60000;
// Growth allowed while the client only idles, and over the whole soak once it has warmed up.
constexpr long kIdleGrowthKiB = 8 * 1024;
constexpr long kSoakGrowthKiB = 48 * 1024;

PetMessage SoakTask(int n)
{
    PetMessage m;
    m.type = PetMessage::kGuideTask;
    std::snprintf(m.title, sizeof m.title, "Soak %d", n);
    std::strncpy(m.body, "task = { \"Finish('<p>ok</p>')\" }", sizeof m.body - 1);
    return m;
}

/// The soak's length: the commands' seconds and the idle seconds after them.
std::pair<int, int> Seconds()
{
    if (const char* minutes = std::getenv("HL_SOAK_MINUTES"))
    {
        const int n = std::max(1, std::atoi(minutes));
        return {n * 60, std::max(60, n * 10)};
    }
    return {75, 45};
}

TEST(HearthlingSoakTest, MixedCommandsThenIdleLeaveTheClientAliveWithFlatMemory)
{
    AssembledPetServer server;
    const std::filesystem::path pages =
        std::filesystem::temp_directory_path() / ("hl-soak-jump-" + std::to_string(::getpid()));
    JumpStandin jump(pages);
    AssembledClient::Options options;
    options.server = &server;
    if (!jump.Origin().empty())
        options.env["TUMBLEKIN_JUMP_SERVER"] = jump.Origin();
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();

    // Every kind of command the user's pages and programs send, round and round, the rope last of each round
    // (or the page).
    std::vector<std::string> commands = {"id=23&toy=toy&script=ball",
                                         "id=24",
                                         "id=23&toy=toy&script=flydisk",
                                         "id=24",
                                         "id=23&toy=Balloon&script=Balloon",
                                         "id=24",
                                         "id=23&toy=car&script=car",
                                         "id=24",
                                         "id=23&toy=helicopter&script=helicopter",
                                         "id=24",
                                         "id=23&toy=spiralToy&script=spiralToy",
                                         "id=24",
                                         "id=23&toy=vase&script=vase",
                                         "id=24",
                                         "id=23&toy=dragonFly",
                                         "id=24",
                                         "id=23&toy=toy&script=cube",
                                         "id=24",
                                         "id=16&action=doshit",
                                         "id=16&action=dourine",
                                         "id=17&pname=soak&scriptname=Quor/Customize/YellowAureola&xpos=0&node=DogNode",
                                         "id=18",
                                         "id=23&toy=Balloon&script=Balloon",
                                         "id=24",
                                         "id=23&toy=rope&script=rope"};
    if (!jump.Origin().empty())
        commands.push_back("id=2&url=" + jump.Origin() + "/1000/");
    const auto [busySeconds, idleSeconds] = Seconds();
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    long warmRss = -1;
    int sent = 0, tasks = 0;
    while (elapsed() < std::chrono::seconds(busySeconds))
    {
        for (const std::string& command : commands)
        {
            ASSERT_TRUE(client.Running()) << client.Log();
            ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/" + command)) << client.Log();
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        server.Server().PushMessages({SoakTask(++tasks)});
        if (warmRss < 0)
            warmRss = RssKiB(client.Pid());
    }
    // A bath keeps the pet busy to its end, so it comes last, with the rope after it as the user's last command.
    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=16&action=clean")) << client.Log();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=23&toy=rope&script=rope")) << client.Log();
    const long busyRss = RssKiB(client.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds / 3)); // the last game ends, the pages settle
    const long idleStartRss = RssKiB(client.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds - idleSeconds / 3));
    ASSERT_TRUE(client.Running()) << client.Log();
    const long idleEndRss = RssKiB(client.Pid());
    std::cout << "soak: " << sent << " commands and " << tasks << " tasks in " << busySeconds << " s, then "
              << idleSeconds << " s idle; RSS KiB after the first round " << warmRss << ", at the end of the "
              << "commands " << busyRss << ", idle " << idleStartRss << " -> " << idleEndRss << "; "
              << client.CountInLog("put back at rest") << " bodies put back\n";
    EXPECT_FALSE(client.CrashReportWritten());
    EXPECT_LE(idleEndRss - idleStartRss, kIdleGrowthKiB);
    EXPECT_LE(busyRss - warmRss, kSoakGrowthKiB);
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kSoakExitWaitMs);
    EXPECT_TRUE(exit.ended) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
    std::filesystem::remove_all(pages);
}
} // namespace

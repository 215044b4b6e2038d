// Server tasks that cannot be run, a flood of them, and the session's end while a box waits for the user, in
// the assembled client against the stand-in pet server: the user sees the guide's warning and the next task
// runs, the client's memory stays bounded, and SIGTERM ends the process.
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include "testsupport/XWindowTree.h"
#include <X11/Xatom.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
PetMessage Task(const std::string& title, const std::string& text)
{
    PetMessage m;
    m.type = PetMessage::kGuideTask;
    std::strncpy(m.title, title.c_str(), sizeof m.title - 1);
    std::strncpy(m.body, text.c_str(), sizeof m.body - 1);
    return m;
}

bool Reported(const AssembledPetServer& server, const std::string& code, const std::string& title)
{
    const auto texts = server.Server().Texts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) {
                           return t.rfind(code + " ", 0) == 0 && t.size() > title.size() &&
                                  t.substr(t.size() - title.size()) == title;
                       });
}

// A window that says it is modal (a box whose own loop runs inside the frame).
bool ModalWindowShown()
{
    hltest::XWindowTree windows;
    if (!windows.Ready())
        return false;
    return windows
        .Walk([&](Window w, const XWindowAttributes&)
              { return windows.Lists(w, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"); })
        .has_value();
}

class HearthlingTaskTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AssembledClient::Options options;
        options.server = &server;
        client = std::make_unique<AssembledClient>(options);
        if (!client->Usable())
            GTEST_SKIP() << client->SkipReason();
    }

    void StartLoggedIn()
    {
        ASSERT_TRUE(client->Start());
        ASSERT_TRUE(client->WaitForWindow()) << client->Log();
        ASSERT_TRUE(server.WaitForLogin()) << client->Log();
        ASSERT_TRUE(client->ShowConsole());
    }

    void EndClient()
    {
        ASSERT_TRUE(client->Close());
        const AssembledClient::Exit exit = client->WaitForExit(40000);
        EXPECT_TRUE(exit.ended) << client->Log();
        EXPECT_FALSE(client->CrashReportWritten());
    }

    AssembledPetServer server;
    std::unique_ptr<AssembledClient> client;
};

TEST_F(HearthlingTaskTest, BrokenTasksShowTheWarningEndAsAbandonedAndTheNextTaskRuns)
{
    StartLoggedIn();
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"not a table", "task = 3"},
        {"syntax error", "task = { 'Start()' "},
        {"backtracking pattern", "task = { string.find(string.rep('a', 2000), string.rep('a-', 4) .. 'b') }"},
        {"100000 unknown steps", "task = {} for i = 1, 100000 do task[i] = 'Unknown()' end"},
    };
    for (std::size_t i = 0; i < broken.size(); ++i)
    {
        const std::string bad = "Bad " + std::to_string(i);
        const std::string good = "Good " + std::to_string(i);
        server.Server().PushMessages({Task(bad, broken[i].second)});
        // The server hears that the task was not done; the user sees why.
        EXPECT_TRUE(hltest::WaitFor([&] { return Reported(server, "13", bad); }, 20000)) << broken[i].first << "\n"
                                                                                         << client->Log();
        if (i == 0)
            EXPECT_TRUE(hltest::WaitFor(
                [&]
                {
                    const auto titles = AssembledClient::WindowTitles();
                    return std::find(titles.begin(), titles.end(), "WARNING") != titles.end();
                },
                10000))
                << testing::PrintToString(AssembledClient::WindowTitles()) << client->Log();
        server.Server().PushMessages({Task(good, "task = { \"Finish('<p>ok</p>')\" }")});
        EXPECT_TRUE(hltest::WaitFor([&] { return Reported(server, "12", good); }, 20000))
            << "after " << broken[i].first << "\n"
            << client->Log();
    }
    EXPECT_TRUE(client->WaitForLog("Lua Script is wrong!", 1)) << client->Log();
    EndClient();
}

TEST_F(HearthlingTaskTest, AFloodOfTasksKeepsTheClientsMemoryBounded)
{
    StartLoggedIn();
    // A task that waits for a double click holds the guide; every later one is dropped.
    server.Server().PushMessages({Task("Holds", "task = { 'PetDoubleClick()' }")});
    const long before = client->ResidentKb();
    ASSERT_GT(before, 0);
    constexpr int kBatches = 30, kPerBatch = 50; // 1500 records of 64 KB
    for (int b = 0; b < kBatches; ++b)
    {
        std::vector<PetMessage> batch;
        for (int i = 0; i < kPerBatch; ++i)
            batch.push_back(Task("Flood", "task = { 'PetDoubleClick()' }"));
        server.Server().PushMessages(batch);
    }
    EXPECT_TRUE(client->WaitForLog("server messages dropped: too many waiting", 30000)) << client->Log();
    // Every batch has arrived when the last one's drop was told.
    EXPECT_TRUE(hltest::WaitFor(
        [&] { return client->CountInLog("server messages dropped: too many waiting") >= kBatches - 2; }, 30000))
        << client->Log();
    const long after = client->ResidentKb();
    EXPECT_LT(after - before, 40 * 1024) << "RSS " << before << " kB -> " << after << " kB";
    EndClient();
}

TEST_F(HearthlingTaskTest, SessionEndWhileALoginErrorBoxWaitsEndsTheClient)
{
    server.Server().SetLoginRefusal(-2);
    ASSERT_TRUE(client->Start());
    ASSERT_TRUE(client->WaitForWindow()) << client->Log();
    // The console stays off: its command is taken by a frame, and the refusal's box, which may be up before the
    // command arrives, holds the frames until the box goes. Only the box is waited for; on a busy machine the
    // connection may take some tries (5 s apart) before the refusal arrives and is told.
    ASSERT_TRUE(hltest::WaitFor(ModalWindowShown, 90000))
        << testing::PrintToString(AssembledClient::WindowTitles()) << client->Log();
    client->Signal(SIGTERM);
    const AssembledClient::Exit exit = client->WaitForExit(5000);
    EXPECT_TRUE(exit.ended) << "still running 5 s after SIGTERM\n" << client->Log();
    EXPECT_FALSE(exit.signaled) << exit.Describe();
    EXPECT_FALSE(client->CrashReportWritten());
}
} // namespace

// The user guide in the assembled client: a task from the stand-in pet server runs to its end and the client
// reports it completed. Needs an X display and the laid-out install root; skipped otherwise.
#include "platform/MD5.h"
#include "platform/tetherline/standin/PetServerStandin.h"
#include "platform/tetherline/standin/StandinCertificate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
std::string Md5Hex(const std::string& text)
{
    hl::MD5 md5;
    md5.update(text);
    return md5.hex_digest();
}

PetMessage GuideMessage(std::uint8_t type, const char* title, const char* body)
{
    PetMessage m;
    m.type = type;
    std::strncpy(m.title, title, sizeof m.title - 1);
    std::strncpy(m.body, body, sizeof m.body - 1);
    return m;
}
} // namespace

class CPetUserGuideClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* dist = std::getenv("HL_DIST_DIR");
        if (!std::getenv("DISPLAY") || !dist)
            GTEST_SKIP() << "needs an X display (run under xvfb-run) and the laid-out install root";
        binaries = std::string(dist) + "/Binaries";
        if (access((binaries + "/Hearthling").c_str(), X_OK) != 0)
            GTEST_SKIP() << "no client in " << binaries;
        std::ifstream marker(binaries + "/launch-marker.txt");
        std::getline(marker, launchMarker);
        char pattern[] = "/tmp/guide-client-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;

        PetServerStandin::Options options;
        options.certFile = certificate.CertFile();
        options.keyFile = certificate.KeyFile();
        options.accounts = {{"husky", Md5Hex(Md5Hex("secret")), 42, "Snow", false}};
        options.pushPetOnRegister = true;
        server = std::make_unique<PetServerStandin>(options);
        server->Start();
    }

    void TearDown() override
    {
        if (HasFailure() && !folder.empty())
        {
            std::ifstream log(folder + "/client.log");
            std::cerr << "client log:\n" << log.rdbuf() << "\n";
        }
        if (client > 0)
        {
            kill(client, SIGKILL);
            waitpid(client, nullptr, 0);
        }
        server.reset();
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
    }

    void StartClient()
    {
        setenv("TUMBLEKIN_RUNTIME_DIR", (folder + "/run").c_str(), 1);
        setenv("TUMBLEKIN_NET_CA_FILE", certificate.CertFile().c_str(), 1);
        setenv("TUMBLEKIN_JUMP_SERVER", "http://127.0.0.1:1", 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        const std::string program = binaries + "/Hearthling";
        std::vector<std::string> args = {program,
                                         launchMarker,
                                         "SETTING:" + folder + "/hearthling.cfg",
                                         "IP:127.0.0.1",
                                         "PORT:" + std::to_string(server->Port()),
                                         "USER:husky",
                                         "PASSWORD:" + Md5Hex(Md5Hex("secret")),
                                         "AUTOLOGIN:1"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = folder + "/client.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, binaries.c_str());
        ASSERT_EQ(posix_spawn(&client, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    bool Reported(const std::string& prefix) const
    {
        const auto texts = server->Texts();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    }

    StandinCertificate certificate;
    std::unique_ptr<PetServerStandin> server;
    std::string binaries, launchMarker, folder;
    pid_t client = 0;
};

TEST_F(CPetUserGuideClientTest, TaskFromTheServerRunsAndIsReportedCompleted)
{
    StartClient();
    ASSERT_TRUE(PetServerStandin::WaitFor([&] { return server->Registered() > 0; }, 90000))
        << "the client did not log in";
    // The task waits for the server's page end, which comes as a message of its own.
    server->PushMessages({GuideMessage(PetMessage::kGuideTask, "First steps",
                                       "task = { 'Start()', 'ShowRectangle2D()', \"ShowMessage('<p>hi</p>')\", "
                                       "'PetURLEnd()', 'HideRectangle2D()', \"Finish('<p>done</p>')\" }")});
    // Two seconds pass between server messages; the task then shows its frame and waits for the page end.
    usleep(5000000);
    EXPECT_FALSE(Reported("12 ")) << "the task did not wait for its page";
    if (const char* shots = std::getenv("HL_SCREENSHOT_DIR"))
        std::system(("import -window root '" + std::string(shots) + "/guide-highlight-frame.png'").c_str());
    server->PushMessages({GuideMessage(PetMessage::kGuideUrlEnded, "", "")});
    EXPECT_TRUE(PetServerStandin::WaitFor([&] { return Reported("12 42 First steps"); }, 60000))
        << "no completion report";
    EXPECT_FALSE(Reported("13 "));
}

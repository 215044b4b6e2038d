// The start as the user's shortcut makes it: Patchwarden of the copied install root, its splash, the content server
// and the real client on screen.
//
// GoogleTest before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

#include "patchwarden/tests/FtpTestServer.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"
#include "testsupport/XWindowTree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::string Command(const std::string& line)
{
    std::string out;
    if (std::FILE* pipe = ::popen(line.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

/// The test display's windows, one connection for the whole test.
hltest::XWindowTree& Windows()
{
    static hltest::XWindowTree tree;
    return tree;
}

/// Whether a window of this title is shown.
bool Shown(const std::string& title)
{
    return Windows().WaitForTitle(title, 0).has_value();
}

/// The visible windows titled "翻滚仔" that are not the pet's (the splash).
std::vector<Window> SplashWindows()
{
    return Windows().FindAll([](Window w, const XWindowAttributes&)
                             { return Windows().Title(w) == "翻滚仔" && Windows().Class(w) != Windows().PetClass(); });
}

/// Starts the copy's Patchwarden as the user's shortcut does, its output (and the client's) into log; the process
/// group of the first stage, which the second stage and the client share.
pid_t StartPatchwarden(const AssembledClient& client, const std::string& log, const std::string& pidFile,
                       const std::string& switches)
{
    const pid_t patchwarden = ::fork();
    if (patchwarden == 0)
    {
        ::setpgid(0, 0);
        ::setenv("TUMBLEKIN_RUNTIME_DIR", client.RuntimeDir().c_str(), 1);
        ::setenv("TUMBLEKIN_CLIENT_PID_FILE", pidFile.c_str(), 1);
        ::setenv("TUMBLEKIN_CLIENT_SWITCHES", switches.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
        ::setenv("XDG_CONFIG_HOME", (client.WorkDir() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (client.WorkDir() / "data").c_str(), 1);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(client.Root().c_str()) != 0)
            ::_exit(126);
        ::execl("./Patchwarden", "./Patchwarden", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::waitpid(patchwarden, nullptr, 0);
    return patchwarden;
}

/// Ends the process group of a Patchwarden start (its second stage and the client) whatever ends the test.
struct GroupEnd
{
    pid_t group;
    ~GroupEnd() { ::killpg(group, SIGKILL); }
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PetOnScreen()
{
    return Windows().PetWindow().has_value();
}

bool Alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    return !text.empty() && text.find(") Z ") == std::string::npos;
}
} // namespace

// A content server at 512 bytes a second, which the transfer bound accepts: the changed file would take minutes.
// Enter on the update window (which has the keyboard without a click) ends the update at once, the old file stays,
// and the pet comes up within seconds, started with the launch marker alone, taking the start script's switches
// from the environment (its settings file is the one they name).
TEST(HearthlingLaunchTest, EnterOnTheUpdateWindowPastASlowServerBringsThePetOnTheOldContent)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    if (Command("command -v xdotool").empty())
        GTEST_SKIP() << "needs xdotool";
    hltest::TempFolder server;
    std::string noise(95749, '\0');
    unsigned seed = 9;
    for (char& c : noise)
    {
        seed = seed * 214013u + 2531011u;
        c = static_cast<char>(seed >> 16);
    }
    server.Write("content/zz_changed.bin", noise);
    // Any digest other than the local file's makes it a changed file; Enter comes long before a check of it.
    server.Write("content/filelist.xml", "<?xml version=\"1.0\" encoding=\"iso8859\" ?><FileList hashCode=\"\">"
                                         "<File filename=\"zz_changed.bin\" hashCode=\"" +
                                             std::string(32, '0') + "\" /></FileList>");
    client.WriteFile("Content/zz_changed.bin", "old");
    FtpTestServer ftp(server.Path(), 512);
    client.WriteFile("UpdateServer.txt",
                     "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    const std::string pidFile = (client.WorkDir() / "client.pid").string();
    const std::string settings = (client.WorkDir() / "from-the-environment.cfg").string();

    const std::string log = (client.WorkDir() / "launch.log").string();
    const GroupEnd groupEnd{StartPatchwarden(client, log, pidFile, "SETTING:" + settings + " NOCONNECT:1")};

    ASSERT_TRUE(hltest::WaitFor([] { return Shown("翻滚仔登录"); }, 30000)) << "no update window\n"
                                                                            << Command("cat '" + log + "'");
    ASSERT_TRUE(
        hltest::WaitFor([&] { return std::filesystem::exists(client.Root() / "Content/zz_changed.bin.part"); }, 30000))
        << "the download did not begin";
    EXPECT_FALSE(std::filesystem::exists(pidFile)) << "the client started before the update was ended";
    const auto click = std::chrono::steady_clock::now();
    // The pointer away from the window: the key reaches it because it has the keyboard.
    Command("xdotool mousemove 1 1 key Return");

    pid_t pid = 0;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            std::ifstream in(pidFile);
            return static_cast<bool>(in >> pid);
        },
        10000))
        << "Enter did not start the client\n"
        << Command("cat '" + log + "'");
    EXPECT_LT(std::chrono::steady_clock::now() - click, std::chrono::seconds(5));
    // Started with the launch marker alone.
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string arguments((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    const std::vector<std::string> expected{
        (client.Root() / "Binaries/Hearthling").string(),
        Command("cat '" + (client.Binaries() / "launch-marker.txt").string() + "' | tr -d '\\n'")};
    std::vector<std::string> got;
    for (std::size_t at = 0; at < arguments.size();)
    {
        got.push_back(arguments.c_str() + at);
        at += got.back().size() + 1;
    }
    EXPECT_EQ(got, expected);

    // The pet is on screen, the splash gone.
    EXPECT_TRUE(hltest::WaitFor(PetOnScreen, 60000)) << "no pet window";
    // The splash goes once Patchwarden has read the pet's "opened".
    EXPECT_TRUE(hltest::WaitFor([] { return SplashWindows().empty(); }, 15000));
    EXPECT_EQ(ReadFile(client.Root() / "Content/zz_changed.bin"), "old");

    // Asked to close, the client saves its settings where the environment's switch said.
    EXPECT_TRUE(hltest::WaitFor([&] { return client.Close(); }, 10000));
    EXPECT_TRUE(hltest::WaitFor([&] { return !Alive(pid); }, 30000));
    if (Alive(pid))
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(settings)) << Command("cat '" + log + "'");
}

namespace
{
/// The pet's mesh deleted from the copy of the install root; the server (when up) holds it, listed and packed by
/// Patchwarden's publisher run.
class HearthlingMissingContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!client_.Usable())
            GTEST_SKIP() << client_.SkipReason();
        mesh_ = ReadFile(client_.Root() / "Content/model/dog_hsq.mesh");
        ASSERT_FALSE(mesh_.empty());
        std::filesystem::create_directories(server_ / "content/model");
        std::filesystem::copy_file(client_.Root() / "Content/model/dog_hsq.mesh",
                                   server_ / "content/model/dog_hsq.mesh");
        Command("cd '" + (server_ / "content") + "' && '" + (client_.Root() / "Patchwarden").string() +
                "' -a >/dev/null 2>&1");
        ASSERT_TRUE(server_.Exists("content/filelist.xml"));
        std::filesystem::remove(client_.Root() / "Content/model/dog_hsq.mesh");
    }

    std::string Log() const { return ReadFile(log_); }

    AssembledClient client_;
    hltest::TempFolder server_;
    std::string mesh_;
    std::string log_ = (client_.WorkDir() / "launch.log").string();
    std::string pidFile_ = (client_.WorkDir() / "client.pid").string();
};
} // namespace

// The update fetches only files present on both sides: the deleted mesh stays missing, and the start asks for it
// through Patchwarden's on-demand download, then goes on with it.
TEST_F(HearthlingMissingContentTest, AMissingModelFileIsFetchedAndThePetComes)
{
    FtpTestServer ftp(server_.Path());
    client_.WriteFile("UpdateServer.txt",
                      "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    const GroupEnd groupEnd{StartPatchwarden(client_, log_, pidFile_, "NOCONNECT:1")};
    EXPECT_TRUE(
        hltest::WaitFor([&] { return ReadFile(client_.Root() / "Content/model/dog_hsq.mesh") == mesh_; }, 150000))
        << "the mesh did not come back\n"
        << Log();
    // The pet's first frame says "opened", which ends Patchwarden's splash: the pet is on screen with its mesh.
    EXPECT_TRUE(hltest::WaitFor([] { return PetOnScreen() && SplashWindows().empty(); }, 150000)) << "no pet\n"
                                                                                                  << Log();
    EXPECT_FALSE(Shown("翻滚仔无法启动")) << Log();
    EXPECT_NE(Log().find("dog_hsq.mesh has arrived"), std::string::npos) << Log();
}

// With the server down the file cannot be had: the box names it and says what to do, and no window of Patchwarden's
// lies over it.
TEST_F(HearthlingMissingContentTest, WithTheServerDownTheBoxNamesTheFileUncovered)
{
    // An earlier update left the server's list, which names the mesh.
    std::filesystem::copy_file(server_ / "content/filelist.xml", client_.Root() / "Content/filelist.xml",
                               std::filesystem::copy_options::overwrite_existing);
    client_.WriteFile("UpdateServer.txt", "test,127.0.0.1,1,up,/Content,content,127.0.0.1,1\n");
    const GroupEnd groupEnd{StartPatchwarden(client_, log_, pidFile_, "NOCONNECT:1")};
    ASSERT_TRUE(hltest::WaitFor([] { return Shown("翻滚仔无法启动"); }, 150000)) << "no box\n" << Log();
    EXPECT_NE(Log().find("Content/model/dog_hsq.mesh"), std::string::npos) << Log();
    EXPECT_NE(Log().find("检查网络连接"), std::string::npos) << Log();
    EXPECT_TRUE(hltest::WaitFor([] { return SplashWindows().empty(); }, 15000)) << "the splash covers the box";
    EXPECT_FALSE(PetOnScreen());
    EXPECT_TRUE(client_.CloseWindowTitled("翻滚仔无法启动"));
}

// The start as the user's shortcut makes it: Patchwarden of the copied install root, its splash, the content server
// and the real client on screen.
#include "patchwarden/tests/FtpTestServer.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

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

// After GoogleTest: Xlib's macros (None, Bool) clash with its names.
#include "platform/PetWindowNames.h"
#include "testsupport/XWindowTree.h"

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

/// The visible windows titled "翻滚仔" that are not the pet's (the splash).
std::vector<Window> SplashWindows(hltest::XWindowTree& windows)
{
    return windows.FindAll(
        [&](Window w, const XWindowAttributes&)
        { return windows.Title(w) == hl::PetWindow::kTitle && windows.Class(w) != windows.PetClass(); });
}

bool Alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    return !text.empty() && text.find(") Z ") == std::string::npos;
}
} // namespace

// A content server that answers and then trickles a byte a second: the splash is all the user sees, and a click on
// it skips the update; the pet comes up at once, started with the launch marker alone, and takes the start
// script's switches from the environment (its settings file is the one they name).
TEST(HearthlingLaunchTest, AClickOnTheSplashPastATricklingServerBringsThePet)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    if (Command("command -v xdotool").empty())
        GTEST_SKIP() << "needs xdotool";
    hltest::TempFolder server;
    server.Write("content/filelist.xml", "<?xml version=\"1.0\" encoding=\"iso8859\" ?><FileList hashCode=\"\"/>");
    FtpTestServer ftp(FtpTestServer::Trickling{}, server.Path());
    client.WriteFile("UpdateServer.txt",
                     "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    const std::string pidFile = (client.WorkDir() / "client.pid").string();
    const std::string settings = (client.WorkDir() / "from-the-environment.cfg").string();

    const std::string log = (client.WorkDir() / "launch.log").string();
    const pid_t patchwarden = ::fork();
    if (patchwarden == 0)
    {
        ::setpgid(0, 0);
        ::setenv("TUMBLEKIN_RUNTIME_DIR", client.RuntimeDir().c_str(), 1);
        ::setenv("TUMBLEKIN_CLIENT_PID_FILE", pidFile.c_str(), 1);
        ::setenv("TUMBLEKIN_CLIENT_SWITCHES", ("SETTING:" + settings + " NOCONNECT:1").c_str(), 1);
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
    // Whatever ends the test: the second stage and the client it started share the first stage's process group.
    struct GroupEnd
    {
        pid_t group;
        ~GroupEnd() { ::killpg(group, SIGKILL); }
    } groupEnd{patchwarden};

    hltest::XWindowTree windows;
    ASSERT_TRUE(windows.Ready());
    std::vector<Window> splash;
    ASSERT_TRUE(hltest::WaitFor([&] { return !(splash = SplashWindows(windows)).empty(); }, 30000)) << "no splash";
    EXPECT_FALSE(std::filesystem::exists(pidFile)) << "the client started before the slow update was skipped";
    const QRect shown = windows.Rect(splash.front());
    const int x = shown.x(), y = shown.y(), width = shown.width(), height = shown.height();
    const auto click = std::chrono::steady_clock::now();
    // From elsewhere: a move to where the pointer already is would never be seen, and --sync would wait for it.
    Command("xdotool mousemove 1 1 sleep 0.1 mousemove --sync " + std::to_string(x + width / 2) + " " +
            std::to_string(y + height / 2) + " click 1");

    pid_t pid = 0;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            std::ifstream in(pidFile);
            return static_cast<bool>(in >> pid);
        },
        10000))
        << "the skip did not start the client";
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
    EXPECT_TRUE(windows.WaitForPetWindow(60000).has_value()) << "no pet window";
    EXPECT_TRUE(SplashWindows(windows).empty());

    // Asked to close, the client saves its settings where the environment's switch said.
    EXPECT_TRUE(hltest::WaitFor([&] { return client.Close(); }, 10000));
    EXPECT_TRUE(hltest::WaitFor([&] { return !Alive(pid); }, 30000));
    if (Alive(pid))
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(settings)) << Command("cat '" + log + "'");
}

// The start as the user's shortcut makes it: Patchwarden of the copied install root, its splash, the content server
// and the real client on screen.
#include "patchwarden/tests/FtpTestServer.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/TempFolder.h"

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

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

template <class F> bool WaitFor(F condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

/// The visible windows titled "翻滚仔" that are not the pet's (the splash).
std::vector<std::string> SplashWindows()
{
    std::vector<std::string> splash;
    const std::vector<std::string> pet =
        Words(Command("xdotool search --onlyvisible --class '^TumblekinOgreD3D9Wnd$' 2>/dev/null"));
    for (const std::string& id : Words(Command("xdotool search --onlyvisible --name '^翻滚仔$' 2>/dev/null")))
        if (std::find(pet.begin(), pet.end(), id) == pet.end())
            splash.push_back(id);
    return splash;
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

    std::vector<std::string> splash;
    ASSERT_TRUE(WaitFor([&] { return !(splash = SplashWindows()).empty(); }, 30)) << "no splash";
    EXPECT_FALSE(std::filesystem::exists(pidFile)) << "the client started before the slow update was skipped";
    const std::string geometry = Command("xdotool getwindowgeometry --shell " + splash.front());
    int x = 0, y = 0, width = 0, height = 0;
    std::sscanf(geometry.substr(geometry.find("X=")).c_str(), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y, &width,
                &height);
    const auto click = std::chrono::steady_clock::now();
    // From elsewhere: a move to where the pointer already is would never be seen, and --sync would wait for it.
    Command("xdotool mousemove 1 1 sleep 0.1 mousemove --sync " + std::to_string(x + width / 2) + " " +
            std::to_string(y + height / 2) + " click 1");

    pid_t pid = 0;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            std::ifstream in(pidFile);
            return static_cast<bool>(in >> pid);
        },
        10))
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
    EXPECT_TRUE(WaitFor(
        [] {
            return !Words(Command("xdotool search --onlyvisible --class '^TumblekinOgreD3D9Wnd$' 2>/dev/null")).empty();
        },
        60))
        << "no pet window";
    EXPECT_TRUE(SplashWindows().empty());

    // Asked to close, the client saves its settings where the environment's switch said.
    EXPECT_TRUE(WaitFor([&] { return client.Close(); }, 10));
    EXPECT_TRUE(WaitFor([&] { return !Alive(pid); }, 30));
    if (Alive(pid))
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(settings)) << Command("cat '" + log + "'");
}

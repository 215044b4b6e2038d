// The assembled program: shortcut start, relaunch from update.dat, synchronisation, client start with the launch
// marker, and the wait for "opened".
#include "patchwarden/DownloadReporter.h"
#include "patchwarden/FileIndex.h"
#include "patchwarden/OneShotRuns.h"
#include "patchwarden/PatchPaths.h"
#include "patchwarden/UploadAccount.h"
#include "patchwarden/tests/FtpTestServer.h"
#include "platform/LaunchMarker.h"
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "platform/urlhandler/UrlPayload.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/XWindowTree.h"

namespace
{
/// errors: a file that takes the standard error of the program and of its second stage, when not empty.
int RunProgram(const std::string& cwd, const std::vector<std::string>& args, const std::string& errors = "",
               const std::string& program = HL_PATCHWARDEN)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        if (!errors.empty())
        {
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(fd, 2);
        }
        std::vector<std::string> copy{program};
        copy.insert(copy.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProcessRuns(const std::string& exe)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path() / "exe", error).string() == exe)
            return true;
    }
    return false;
}
/// Bytes that do not pack: a file whose transfer takes as long as its size says.
std::string Noise(size_t size, unsigned seed)
{
    std::string noise(size, '\0');
    for (char& c : noise)
    {
        seed = seed * 214013u + 2531011u;
        c = static_cast<char>(seed >> 16);
    }
    return noise;
}

} // namespace

TEST(PatchwardenProgramTest, ShortcutStartUpdatesStartsTheClientAndEndsAfterOpened)
{
    hltest::TempFolder server;
    hltest::TempFolder root;
    server.Write("content/a.txt", "new a");
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 1, out));
    root.Write("Content/a.txt", "old a");
    FtpTestServer ftp(server.Path());
    root.Write("UpdateServer.txt",
               "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    std::filesystem::create_directories(root / "Binaries");
    std::filesystem::copy_file(HL_STUB_CLIENT, root / "Binaries/Hearthling");
    std::filesystem::create_directories(root / "runtime");
    ::chmod((root / "runtime").c_str(), 0700);
    ::setenv("TUMBLEKIN_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    ::setenv("HL_STUB_RECORD", (root / "record.json").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    EXPECT_EQ(RunProgram(root.Path(), {"IP:127.0.0.1", "two words"}), 0);
    ASSERT_TRUE(hltest::WaitFor([&] { return root.Exists("record.json"); }, 30000)) << "the client was not started";
    const std::string copy = std::filesystem::canonical(root / "update.dat").string();
    EXPECT_TRUE(hltest::WaitFor([&] { return !ProcessRuns(copy); }, 30000))
        << "the second stage did not end after opened";

    // The update's own start gives the client the launch marker alone, not the user's arguments.
    const std::string record = root.Read("record.json");
    EXPECT_NE(record.find("\"args\": [\"" + std::string(hl::kLaunchMarker) + "\"]"), std::string::npos) << record;
    EXPECT_NE(record.find("/Binaries\""), std::string::npos) << record;
    EXPECT_EQ(root.Read("Content/a.txt"), "new a");
    EXPECT_EQ(root.Read("Content/filelist.xml"), server.Read("content/filelist.xml"));
}

// A server whose SIZE answers 5 for every file, the list among them: the list arrives whole, parses and is used,
// and the changed file comes.
TEST(PatchwardenProgramTest, AServerWhoseSizeLiesAboutTheListStillUpdates)
{
    hltest::TempFolder server;
    hltest::TempFolder root;
    server.Write("content/a.txt", std::string(8835, 'n'));
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 0, out)); // plain files, the list plain too
    root.Write("Content/a.txt", "old a");
    FtpTestServer ftp(server.Path(), FtpTestServer::LyingSize{5});
    root.Write("UpdateServer.txt",
               "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    std::filesystem::create_directories(root / "Binaries");
    std::filesystem::copy_file(HL_STUB_CLIENT, root / "Binaries/Hearthling");
    std::filesystem::create_directories(root / "runtime");
    ::chmod((root / "runtime").c_str(), 0700);
    ::setenv("TUMBLEKIN_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    ::setenv("HL_STUB_RECORD", (root / "record.json").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const std::string errors = root / "errors.txt";
    EXPECT_EQ(RunProgram(root.Path(), {}, errors), 0);
    ASSERT_TRUE(hltest::WaitFor([&] { return root.Exists("record.json"); }, 30000)) << "the client was not started";
    EXPECT_EQ(root.Read("Content/a.txt"), std::string(8835, 'n')) << root.Read("errors.txt");
    EXPECT_EQ(root.Read("Content/filelist.xml"), server.Read("content/filelist.xml"));
    const std::string copy = std::filesystem::canonical(root / "update.dat").string();
    EXPECT_TRUE(hltest::WaitFor([&] { return !ProcessRuns(copy); }, 30000)) << "the second stage did not end";
}

namespace
{
class PatchwardenRestoredModeTest : public ::testing::TestWithParam<mode_t>
{
};
} // namespace

// A content file changed locally is fetched back with the mode the install gave it, also when Patchwarden runs
// under a strict umask (its copy is written as 0600 there).
TEST_P(PatchwardenRestoredModeTest, ARestoredFileKeepsItsMode)
{
    hltest::TempFolder server;
    hltest::TempFolder root;
    server.Write("content/particle/Halo.particle", "particle_system Halo {}");
    server.Write("content/plain.txt", "plain");
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 1, out));
    // plain.txt lies on the server only in its plain form.
    std::filesystem::remove(server / "content/plain.txt.kz");
    for (const char* name : {"Content/particle/Halo.particle", "Content/plain.txt"})
    {
        root.Write(name, "changed by the editor");
        ::chmod((root / name).c_str(), GetParam());
    }
    FtpTestServer ftp(server.Path());
    root.Write("UpdateServer.txt",
               "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    std::filesystem::create_directories(root / "Binaries");
    std::filesystem::copy_file(HL_STUB_CLIENT, root / "Binaries/Hearthling");
    std::filesystem::create_directories(root / "runtime");
    ::chmod((root / "runtime").c_str(), 0700);
    ::setenv("TUMBLEKIN_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    ::setenv("HL_STUB_RECORD", (root / "record.json").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const mode_t saved = ::umask(077);
    const int status = RunProgram(root.Path(), {});
    ::umask(saved);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(hltest::WaitFor([&] { return root.Exists("record.json"); }, 30000)) << "the client was not started";
    for (const char* name : {"Content/particle/Halo.particle", "Content/plain.txt"})
    {
        struct stat info
        {
        };
        ASSERT_EQ(::stat((root / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 07777, GetParam()) << name;
    }
    EXPECT_EQ(root.Read("Content/particle/Halo.particle"), "particle_system Halo {}");
    EXPECT_EQ(root.Read("Content/plain.txt"), "plain");
}

INSTANTIATE_TEST_SUITE_P(Modes, PatchwardenRestoredModeTest, ::testing::Values(0644, 0664, 0755));

TEST(PatchwardenProgramTest, TestSwitchEndsAtOnceAndPackModeIndexesTheCurrentFolder)
{
    hltest::TempFolder folder;
    folder.Write("a.txt", "abc");
    EXPECT_EQ(RunProgram(folder.Path(), {"/TEST"}), 0);
    EXPECT_FALSE(folder.Exists("update.dat"));
    EXPECT_EQ(RunProgram(folder.Path(), {"-A"}), 0);
    EXPECT_TRUE(folder.Exists("a.txt.kz"));
    EXPECT_NE(folder.Read("filelist.xml").find("900150983CD24FB0D6963F7D28E17F72"), std::string::npos);
}

TEST(PatchwardenProgramTest, DownloadRunReportsToThePetWindow)
{
    hltest::TempFolder server;
    hltest::TempFolder root;
    server.Write("content/particle/Halo.particle", "particle_system Halo {}");
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 1, out));
    FtpTestServer ftp(server.Path());
    root.Write("UpdateServer.txt",
               "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    std::filesystem::create_directories(root / "runtime");
    ::chmod((root / "runtime").c_str(), 0700);
    ::setenv("TUMBLEKIN_RUNTIME_DIR", (root / "runtime").c_str(), 1);

    // The pet window, as the client opens it; the URLs arrive as the scheme handler would deliver them.
    hl::WindowMessageEndpoint pet(hl::kPetWindowClass);
    EXPECT_EQ(RunProgram(root.Path(), {"-d", "particle/Halo.particle"}), 0);
    std::vector<std::string> urls;
    pet.waitAndPoll(
        [&](const hl::WindowMessage& m)
        {
            if (m.message == WM_COPYDATA && m.data.size() == hl::UrlPayload::kSize)
                urls.emplace_back(reinterpret_cast<const char*>(m.data.data()) + hl::UrlPayload::kTextOffset);
            return 0;
        },
        2000);
    EXPECT_EQ(root.Read("Content/particle/Halo.particle"), "particle_system Halo {}");
    ASSERT_FALSE(urls.empty());
    EXPECT_EQ(urls.front(), hl::DownloadReporter::ProgressUrl("资源下载中", "请稍等"));
    EXPECT_EQ(urls.back(), hl::DownloadReporter::DoneUrls({"particle/Halo.particle"}).back());
}

namespace
{
/// An install root whose server line names a closed port (no update), with the stub client unless told otherwise.
class PatchwardenRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_.Write("UpdateServer.txt", "test,127.0.0.1,1,up,/Content,content,127.0.0.1,1\n");
        std::filesystem::create_directories(root_ / "Content");
        std::filesystem::create_directories(side_ / "runtime");
        ::chmod((side_ / "runtime").c_str(), 0700);
        ::setenv("TUMBLEKIN_RUNTIME_DIR", (side_ / "runtime").c_str(), 1);
        ::setenv("HL_STUB_RECORD", (side_ / "record.json").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("HL_STUB_EXIT");
    }

    void InstallClient()
    {
        std::filesystem::create_directories(root_ / "Binaries");
        std::filesystem::copy_file(HL_STUB_CLIENT, root_ / "Binaries/Hearthling");
    }

    /// True when the second stage ended within seconds, run from either copy (the first stage, and a second stage
    /// run without a copy, ended before RunProgram returned). Only this test's copies count: other tests run the
    /// same program at the same time.
    bool AllEnded(int seconds)
    {
        const std::string copy = std::filesystem::weakly_canonical(root_ / "update.dat").string();
        const std::string runtimeCopy = std::filesystem::weakly_canonical(side_ / "runtime/update.dat").string();
        return hltest::WaitFor(
            [&]
            {
                for (const std::string& exe : {copy, runtimeCopy})
                    if (ProcessRuns(exe))
                        return false;
                return true;
            },
            seconds * 1000);
    }

    std::string Errors() const { return side_.Exists("errors.txt") ? side_.Read("errors.txt") : std::string(); }

    hltest::TempFolder root_;
    hltest::TempFolder side_;
};
} // namespace

TEST_F(PatchwardenRunTest, WithoutAClientItSaysSoAndEndsWithinFifteenSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    EXPECT_TRUE(AllEnded(15)) << Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_NE(Errors().find("无法启动指定程序: Binaries/Hearthling"), std::string::npos) << Errors();
}

TEST_F(PatchwardenRunTest, AClientThatExitsWithAnErrorEndsTheWait)
{
    InstallClient();
    ::setenv("HL_STUB_EXIT", "1", 1);
    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 30000)) << "the client was not started";
    EXPECT_TRUE(AllEnded(15)) << Errors();
    EXPECT_NE(Errors().find("the client ended with status 1"), std::string::npos) << Errors();
}

TEST_F(PatchwardenRunTest, AnInstallRootWithoutRoomForTheCopyStillStartsThePet)
{
    InstallClient();
    // Stands for a read-only install root (root may write anywhere): update.dat cannot be written there.
    std::filesystem::create_directories(root_ / "update.dat");
    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 30000)) << Errors();
    EXPECT_TRUE(AllEnded(30)) << Errors();
    EXPECT_NE(Errors().find("cannot write update.dat"), std::string::npos) << Errors();
}

TEST_F(PatchwardenRunTest, StartedFromAnotherFolderItWorksInItsOwn)
{
    InstallClient();
    std::filesystem::copy_file(HL_PATCHWARDEN, root_ / "Patchwarden");
    std::filesystem::copy_file(HL_PATCHWARDEN_WINDOWS, root_ / "libPatchwardenWindows.so");
    hltest::TempFolder elsewhere;
    EXPECT_EQ(RunProgram(elsewhere.Path(), {}, side_ / "errors.txt", root_ / "Patchwarden"), 0);
    ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 30000)) << Errors();
    EXPECT_FALSE(elsewhere.Exists("update.dat"));
    EXPECT_TRUE(root_.Exists("update.dat"));
    EXPECT_TRUE(hltest::WaitFor([&] { return !ProcessRuns(std::filesystem::canonical(root_ / "update.dat")); }, 30000));
}

namespace
{
/// Starts program with args in folder, with the extra environment; its process id.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
            const std::vector<std::pair<std::string, std::string>>& environment, int outFd = -1)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setpgid(0, 0);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        if (outFd >= 0)
            ::dup2(outFd, 1);
        std::vector<std::string> copy{program};
        copy.insert(copy.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

bool Running(pid_t pid)
{
    // A child of this test that ended is reaped here; any other process is looked at in /proc (an ended one that
    // nobody reaped yet counts as ended).
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    return !text.empty() && text.find(") Z ") == std::string::npos;
}
} // namespace

// The start script follows the client that its own Patchwarden started: another client of the same install root
// (another scripts/run on another display and runtime folder) is neither reported, nor followed, nor ended by it.
TEST_F(PatchwardenRunTest, TheStartScriptFollowsOnlyTheClientItsOwnPatchwardenStarted)
{
    // Clients whose processes run the install's client program: a copy of the Python interpreter, which, started by
    // Patchwarden with the launch marker, runs the file of that name in Binaries (it says "opened" and stays).
    std::filesystem::create_directories(root_ / "Binaries");
    std::filesystem::copy_file(std::filesystem::canonical("/usr/bin/python3"), root_ / "Binaries/Hearthling");
    root_.Write(std::string("Binaries/") + hl::kLaunchMarker,
                "import os, socket, time\n"
                "slot = os.path.join(os.environ['TUMBLEKIN_RUNTIME_DIR'], 'mailslot-Tumblekin_MailSlot')\n"
                "socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM).sendto(b'opened\\0', slot)\n"
                "time.sleep(300)\n");
    std::filesystem::copy_file(HL_PATCHWARDEN, root_ / "Patchwarden");
    std::filesystem::copy_file(HL_PATCHWARDEN_WINDOWS, root_ / "libPatchwardenWindows.so");
    const std::string client = root_ / "Binaries/Hearthling";
    std::filesystem::create_directories(side_ / "other-runtime");
    ::chmod((side_ / "other-runtime").c_str(), 0700);
    const std::vector<std::pair<std::string, std::string>> otherPlace{
        {"DISPLAY", ":77"}, {"TUMBLEKIN_RUNTIME_DIR", side_ / "other-runtime"}};
    const std::string stay = "import time; time.sleep(300)";
    pid_t other = Spawn(client, {"-c", stay}, root_ / "Binaries", otherPlace);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t script =
        Spawn("/bin/bash", {"-c", "source \"$0\"; start_and_follow_client \"$1\"", HL_FOLLOW_SCRIPT, root_.Path()},
              root_.Path(), {}, out[1]);
    ::close(out[1]);
    std::FILE* said = ::fdopen(out[0], "r");
    std::string line;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, said))
    {
        line = buffer;
        if (line.find("client running") != std::string::npos)
            break;
    }
    pid_t own = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "run: client running (pid %d)", &own), 1) << line << Errors();
    EXPECT_NE(own, other) << "it named the other client";
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(own) + "/exe").string(),
              std::filesystem::canonical(client).string());

    // The other client ends: this run goes on (its servers stay) while its own client runs.
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(Running(script)) << "the run ended with the other client";

    // A signal to the run ends its own client only.
    other = Spawn(client, {"-c", stay}, root_ / "Binaries", otherPlace);
    const auto runsTheClient = [&]
    {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/" + std::to_string(other) + "/exe", error).string() ==
               std::filesystem::canonical(client).string();
    };
    ASSERT_TRUE(hltest::WaitFor(runsTheClient, 10000)) << "the other client did not start";
    ::kill(script, SIGTERM);
    EXPECT_TRUE(hltest::WaitFor([&] { return !Running(script); }, 10000)) << "the run did not end";
    EXPECT_TRUE(hltest::WaitFor([&] { return !Running(own); }, 10000)) << "its own client still runs";
    EXPECT_TRUE(Running(other)) << "the run ended the other client";
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    ::kill(own, SIGKILL);
    std::fclose(said);
}

// The first stage only copies the program and starts the copy: it must not wait for the toolkit's libraries.
TEST(PatchwardenProgramTest, TheProgramLoadsNoToolkitUntilItsWindowsAreNeeded)
{
    // The dynamic loader lists what the program loads at its start, and ends.
    const std::string command = std::string("LD_TRACE_LOADED_OBJECTS=1 '") + HL_PATCHWARDEN + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string libraries;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        libraries.append(buffer, got);
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libQt6"), std::string::npos) << libraries;
}

TEST_F(PatchwardenRunTest, WithoutItsWindowsModuleItStillUpdatesAndStartsThePet)
{
    InstallClient();
    std::filesystem::copy_file(HL_PATCHWARDEN, root_ / "Patchwarden");
    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt", root_ / "Patchwarden"), 0);
    ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 30000)) << Errors();
    EXPECT_TRUE(AllEnded(30)) << Errors();
    EXPECT_NE(Errors().find("running without windows"), std::string::npos) << Errors();
}

TEST_F(PatchwardenRunTest, ADeeplyNestedServerListEndsBothRunsWithAnErrorAndThePetStarts)
{
    InstallClient();
    hltest::TempFolder server;
    server.Write("content/a.txt", "a");
    std::string nested = "<FileList>";
    for (int i = 0; i < 60000; ++i)
        nested += "<a>";
    server.Write("content/filelist.xml", nested);
    FtpTestServer ftp(server.Path());
    root_.Write("UpdateServer.txt",
                "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");

    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 30000)) << Errors();
    EXPECT_TRUE(AllEnded(30)) << Errors();

    hl::WindowMessageEndpoint pet(hl::kPetWindowClass);
    EXPECT_EQ(RunProgram(root_.Path(), {"-d", "a.txt"}, side_ / "errors.txt"), 0) << "no crash";
    std::vector<std::string> urls;
    pet.waitAndPoll(
        [&](const hl::WindowMessage& m)
        {
            if (m.message == WM_COPYDATA && m.data.size() == hl::UrlPayload::kSize)
                urls.emplace_back(reinterpret_cast<const char*>(m.data.data()) + hl::UrlPayload::kTextOffset);
            return 0;
        },
        2000);
    ASSERT_FALSE(urls.empty());
    EXPECT_EQ(urls.back(), "tumblekin://doaction/id=98&file=a.txt%20");
    EXPECT_FALSE(root_.Exists("Content/a.txt"));
}

// A content server that answers and then trickles a byte a second is given up in bounded time, and the pet starts
// on the content it has.
TEST_F(PatchwardenRunTest, ATricklingServerIsGivenUpAndThePetStartsOnTheOldContent)
{
    InstallClient();
    hltest::TempFolder server;
    server.Write("content/a.txt", "new a");
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 1, out));
    root_.Write("Content/a.txt", "old a");
    FtpTestServer ftp(FtpTestServer::Trickling{}, server.Path());
    root_.Write("UpdateServer.txt",
                "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 70000)) << Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(45)) << Errors();
    EXPECT_EQ(root_.Read("Content/a.txt"), "old a");
    EXPECT_TRUE(AllEnded(30)) << Errors();
}

namespace
{
/// A server that takes connections and never says a word.
class SilentServer
{
public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 16) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

struct UnusableLine
{
    const char* what;
    /// The server line, or "" for no UpdateServer.txt; "%PORT%" stands for the silent server's port.
    std::string line;
};

class PatchwardenUnusableServerTest : public PatchwardenRunTest, public ::testing::WithParamInterface<UnusableLine>
{
};
} // namespace

// The client waits for an answer to each download it asks for: a server line that leads nowhere still ends the run
// with the failure report, in bounded time.
TEST_P(PatchwardenUnusableServerTest, ADownloadRunAnswersTheClient)
{
    SilentServer silent;
    std::string line = GetParam().line;
    if (const auto at = line.find("%PORT%"); at != std::string::npos)
        line.replace(at, 6, std::to_string(silent.Port()));
    std::filesystem::remove(root_ / "UpdateServer.txt");
    if (!line.empty())
        root_.Write("UpdateServer.txt", line + "\n");
    hl::WindowMessageEndpoint pet(hl::kPetWindowClass);
    const auto start = std::chrono::steady_clock::now();
    auto run = std::async(std::launch::async,
                          [&] {
                              return RunProgram(root_.Path(), {"-d", "particle/Halo.particle"}, side_ / "errors.txt");
                          });
    std::vector<std::string> urls;
    const auto take = [&](const hl::WindowMessage& m)
    {
        if (m.message == WM_COPYDATA && m.data.size() == hl::UrlPayload::kSize)
            urls.emplace_back(reinterpret_cast<const char*>(m.data.data()) + hl::UrlPayload::kTextOffset);
        return 0;
    };
    // The pet's window takes its messages while the run goes on.
    hltest::WaitFor(
        [&]
        {
            pet.waitAndPoll(take, 100);
            return run.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        },
        90000, 0);
    ASSERT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the run did not end";
    EXPECT_EQ(run.get(), 0);
    pet.waitAndPoll(take, 500);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << Errors();
    // Without a connection no progress is reported before the failure, not even the failed file's balloon.
    EXPECT_EQ(urls, std::vector<std::string>{"tumblekin://doaction/id=98&file=" +
                                             hl::PatchPaths::PercentEncode("particle/Halo.particle ")})
        << Errors();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PatchwardenUnusableServerTest,
    ::testing::Values(UnusableLine{"NoFile", ""}, UnusableLine{"NotALine", "nothing usable here"},
                      UnusableLine{"ClosedPort", "test,127.0.0.1,1,up,/Content,content,127.0.0.1,1"},
                      UnusableLine{"SilentServer", "test,127.0.0.1,%PORT%,up,/Content,content,127.0.0.1,1"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PatchwardenRunTest, ASixtyFileDownloadReportReachesThePetWhole)
{
    hltest::TempFolder server;
    std::vector<std::string> args{"-d"};
    for (int i = 0; i < 60; ++i)
    {
        const std::string name = "particle/effect_number_" + std::to_string(i) + ".particle";
        server.Write("content/" + name, "particle_system e" + std::to_string(i) + " {}");
        args.push_back(name);
    }
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 1, out));
    FtpTestServer ftp(server.Path());
    root_.Write("UpdateServer.txt",
                "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");

    // The pet window takes its messages while the download runs, as the client's frame loop does.
    hl::WindowMessageEndpoint pet(hl::kPetWindowClass);
    auto run = std::async(std::launch::async, [&] { return RunProgram(root_.Path(), args); });
    std::string done;
    const auto take = [&](const hl::WindowMessage& m)
    {
        const std::string prefix = "tumblekin://doaction/id=99&file=";
        const std::string url(reinterpret_cast<const char*>(m.data.data()) + hl::UrlPayload::kTextOffset);
        if (m.message == WM_COPYDATA && url.compare(0, prefix.size(), prefix) == 0)
            done += url.substr(prefix.size());
        return 0;
    };
    while (run.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        pet.waitAndPoll(take, 100);
    EXPECT_EQ(run.get(), 0);
    pet.waitAndPoll(take, 500);
    std::string expected;
    for (std::size_t i = 1; i < args.size(); ++i)
        expected += hl::PatchPaths::PercentEncode(args[i] + " ");
    EXPECT_EQ(done, expected);
}

TEST_F(PatchwardenRunTest, AnUploadWithoutTheAccountSettingUsesTheDefaultAccount)
{
    hltest::TempFolder server;
    server.Write("uploads/.keep", "");
    FtpTestServer ftp(server.Path(), 0, hl::UploadAccount::kDefaultUser, hl::UploadAccount::kDefaultPassword);
    const std::string port = std::to_string(ftp.Port());
    root_.Write("UpdateServer.txt", "test,127.0.0.1," + port + ",uploads,/Content,content,127.0.0.1," + port + "\n");
    root_.Write("crash.dmp", "dump");
    EXPECT_EQ(RunProgram(root_.Path(), {"-post", "-del", "crash.dmp"}), 0);
    EXPECT_EQ(server.Read("uploads/crash.dmp"), "dump");
    EXPECT_FALSE(root_.Exists("crash.dmp"));
}

namespace
{
/// Runs a shell command line of X tools; their standard output.
std::string X(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

/// The same run, with Patchwarden's windows on the test's X display and driven by the X tools.
class PatchwardenWindowTest : public PatchwardenRunTest
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs the X display of the test run";
        PatchwardenRunTest::SetUp();
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }

    bool SplashShown()
    {
        return windows_.Find([this](Window w, const XWindowAttributes&) { return windows_.Title(w) == "翻滚仔"; })
            .has_value();
    }

    /// Asks the window to close as a window manager does when the user closes it: WM_DELETE_WINDOW through the
    /// X server.
    void AskToClose(Window window)
    {
        Display* display = windows_.XDisplay();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }

    hltest::XWindowTree windows_;
};
} // namespace

TEST_F(PatchwardenWindowTest, ChooserOkWithANameOfNoServerGoesOnAndStartsTheClient)
{
    InstallClient();
    std::filesystem::remove(root_ / "UpdateServer.txt");
    root_.Write("UpdateServerList.txt", "listed,127.0.0.1,1,up,/Content,content,127.0.0.1,1\n");
    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    const std::optional<Window> chooserFound = windows_.WaitForTitle("选择翻滚仔升级服务器", 30000);
    ASSERT_TRUE(chooserFound) << Errors();
    const std::string chooser = std::to_string(*chooserFound); // as the X tools name it
    X("xdotool windowfocus --sync " + chooser + " key ctrl+a type 'no such server'");
    X("xdotool windowfocus --sync " + chooser + " key Return");
    ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 30000)) << Errors();
    EXPECT_FALSE(root_.Exists("UpdateServer.txt")) << "a name of the user's own writes nothing";
    EXPECT_TRUE(AllEnded(30)) << Errors();
}

TEST_F(PatchwardenWindowTest, TheErrorWindowsCloseButtonStartsTheClient)
{
    InstallClient();
    hltest::TempFolder server;
    server.Write("content/a.txt", "new a");
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 1, out));
    std::filesystem::remove(server / "content/a.txt");
    std::filesystem::remove(server / "content/a.txt.kz");
    root_.Write("Content/a.txt", "old a");
    FtpTestServer ftp(server.Path());
    root_.Write("UpdateServer.txt",
                "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");

    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    const std::optional<Window> windowFound = windows_.WaitForTitle("翻滚仔登录", 30000);
    ASSERT_TRUE(windowFound) << Errors();
    const std::string window = std::to_string(*windowFound); // as the X tools name it
    // The file is missing on the server: the window stays with its error until the user closes it.
    EXPECT_FALSE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 2000));
    // The splash, on top of everything else, steps aside for the program's own window and its message.
    EXPECT_FALSE(SplashShown()) << "the splash covers the window";
    const std::string geometry = X("xdotool getwindowgeometry --shell " + window);
    int x = 0, y = 0, width = 0;
    std::sscanf(geometry.substr(geometry.find("X=")).c_str(), "X=%d\nY=%d\nWIDTH=%d", &x, &y, &width);
    X("xdotool mousemove --sync " + std::to_string(x + width - 18) + " " + std::to_string(y + 16) + " click 1");
    ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 30000)) << Errors();
    EXPECT_EQ(root_.Read("Content/a.txt"), "old a");
    EXPECT_TRUE(AllEnded(30)) << Errors();
}

// A click on the splash hides it and ends the wait for the client, nothing more: the update under way goes on to
// its end, and the pet starts on the updated content.
TEST_F(PatchwardenWindowTest, AClickOnTheSplashLeavesTheUpdateRunningToItsEnd)
{
    InstallClient();
    hltest::TempFolder server;
    server.Write("content/a.txt", "new a");
    // Files only the server has: they make its list long enough to take a while at the server's rate.
    for (int i = 0; i < 250; ++i)
        server.Write("content/pad/only_on_the_server_" + std::to_string(100000 + i) + ".txt", "x");
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 1, out));
    root_.Write("Content/a.txt", "old a");
    FtpTestServer ftp(server.Path(), 1024);
    root_.Write("UpdateServer.txt",
                "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    const std::optional<Window> splashFound = windows_.WaitForTitle("翻滚仔", 30000);
    ASSERT_TRUE(splashFound) << Errors();
    const std::string splash = std::to_string(*splashFound); // as the X tools name it
    ASSERT_FALSE(root_.Exists("Content/filelist_new.xml") || side_.Exists("record.json"))
        << "the server's list came before the click";
    const std::string geometry = X("xdotool getwindowgeometry --shell " + splash);
    int x = 0, y = 0, width = 0, height = 0;
    std::sscanf(geometry.substr(geometry.find("X=")).c_str(), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y, &width,
                &height);
    // From elsewhere: a move to where the pointer already is would never be seen, and --sync would wait for it.
    X("xdotool mousemove 1 1 sleep 0.1 mousemove --sync " + std::to_string(x + width / 2) + " " +
      std::to_string(y + height / 2) + " click 1");
    EXPECT_TRUE(hltest::WaitFor([&] { return !SplashShown(); }, 10000)) << "the click did not hide the splash";
    ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 60000)) << Errors();
    EXPECT_EQ(root_.Read("Content/a.txt"), "new a") << "the update did not run to its end\n" << Errors();
    // The server's list, narrowed to the files the install holds, is the install's own.
    hl::FileIndex serverList;
    hl::FileIndex localList;
    ASSERT_TRUE(serverList.LoadFileIndex(server / "content/filelist.xml"));
    const std::map<std::string, std::string> held{{"a.txt", serverList.files["a.txt"]}};
    EXPECT_TRUE(localList.LoadFileIndex(root_ / "Content/filelist.xml") && localList.files == held)
        << "the list was not adopted";
    EXPECT_TRUE(AllEnded(30)) << Errors();
}

namespace
{
struct EndCase
{
    const char* what;
    /// The X tools' command that ends the update window; "%CLOSE%" stands for a click on its close button.
    const char* command;
    bool clientStarts;
};

class PatchwardenUpdateEndTest : public PatchwardenWindowTest, public ::testing::WithParamInterface<EndCase>
{
};
} // namespace

// On a slow line (512 bytes a second, which the transfer bound accepts) one file takes minutes: the user's end of the
// update window stops its transfer at once and keeps the old file. Enter starts the pet on the content it has;
// Escape and the close button give up, and Patchwarden ends. The keys need no click first, wherever the pointer is:
// the window that appears has the keyboard.
TEST_P(PatchwardenUpdateEndTest, TakesEffectAtOnceAndKeepsTheOldFile)
{
    InstallClient();
    hltest::TempFolder server;
    const std::string noise = Noise(95749, 5);
    server.Write("content/a.bin", noise);
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 1, out));
    root_.Write("Content/a.bin", "old a");
    FtpTestServer ftp(server.Path(), 512);
    root_.Write("UpdateServer.txt",
                "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    const std::optional<Window> windowFound = windows_.WaitForTitle("翻滚仔登录", 30000);
    ASSERT_TRUE(windowFound) << Errors();
    const std::string window = std::to_string(*windowFound); // as the X tools name it
    ASSERT_TRUE(hltest::WaitFor([&] { return root_.Exists("Content/a.bin.kz.part"); }, 30000)) << Errors();

    std::string command = GetParam().command;
    if (command == "%CLOSE%")
    {
        const std::string geometry = X("xdotool getwindowgeometry --shell " + window);
        int x = 0, y = 0, width = 0;
        std::sscanf(geometry.substr(geometry.find("X=")).c_str(), "X=%d\nY=%d\nWIDTH=%d", &x, &y, &width);
        command =
            "xdotool mousemove --sync " + std::to_string(x + width - 18) + " " + std::to_string(y + 16) + " click 1";
    }
    const auto act = std::chrono::steady_clock::now();
    X(command);
    if (GetParam().clientStarts)
    {
        ASSERT_TRUE(hltest::WaitFor([&] { return side_.Exists("record.json"); }, 30000)) << Errors();
        EXPECT_LT(std::chrono::steady_clock::now() - act, std::chrono::seconds(5)) << Errors();
    }
    EXPECT_TRUE(AllEnded(10)) << "the transfer went on\n" << Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - act, std::chrono::seconds(10)) << Errors();
    EXPECT_EQ(side_.Exists("record.json"), GetParam().clientStarts) << Errors();
    EXPECT_EQ(root_.Read("Content/a.bin"), "old a");
}

INSTANTIATE_TEST_SUITE_P(Ends, PatchwardenUpdateEndTest,
                         ::testing::Values(EndCase{"Enter", "xdotool mousemove 1 1 key Return", true},
                                           EndCase{"Escape", "xdotool mousemove 1 1 key Escape", false},
                                           EndCase{"CloseButton", "%CLOSE%", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Closed by the window manager, the update window ends with 2: the update goes on unseen, the file under way
// arrives whole, and nobody starts the client; the splash waits for the user, whose click ends the program.
TEST_F(PatchwardenWindowTest, AWindowManagersCloseLetsTheDownloadFinishUnseenAndStartsNothing)
{
    InstallClient();
    hltest::TempFolder server;
    const std::string noise = Noise(24000, 7);
    server.Write("content/a.bin", noise);
    std::ostringstream out;
    ASSERT_TRUE(hl::OneShotRuns::Publish(server / "content", 1, out));
    root_.Write("Content/a.bin", "old a");
    // About 12 s for the file: the close comes while it is under way.
    FtpTestServer ftp(server.Path(), 2048);
    root_.Write("UpdateServer.txt",
                "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    EXPECT_EQ(RunProgram(root_.Path(), {}, side_ / "errors.txt"), 0);
    const std::optional<Window> window = windows_.WaitForTitle("翻滚仔登录", 30000);
    ASSERT_TRUE(window) << Errors();
    ASSERT_TRUE(hltest::WaitFor([&] { return root_.Exists("Content/a.bin.kz.part"); }, 30000)) << Errors();
    ASSERT_FALSE(root_.Read("Content/a.bin") == noise) << "the file came before the close";

    AskToClose(*window);
    EXPECT_TRUE(windows_.WaitGone(
        [this](Window w, const XWindowAttributes&) { return windows_.Title(w) == "翻滚仔登录"; }, 10000))
        << "the window stays";
    EXPECT_TRUE(hltest::WaitFor([&] { return root_.Read("Content/a.bin") == noise; }, 90000))
        << "the download stopped with the window\n"
        << Errors();
    // Nobody started the client: the splash stays, waiting for its "opened".
    const std::optional<Window> splash = windows_.WaitForTitle("翻滚仔", 10000);
    ASSERT_TRUE(splash) << Errors();
    EXPECT_FALSE(side_.Exists("record.json"));
    const std::string geometry = X("xdotool getwindowgeometry --shell " + std::to_string(*splash));
    int x = 0, y = 0, width = 0, height = 0;
    std::sscanf(geometry.substr(geometry.find("X=")).c_str(), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y, &width,
                &height);
    X("xdotool mousemove 1 1 sleep 0.1 mousemove --sync " + std::to_string(x + width / 2) + " " +
      std::to_string(y + height / 2) + " click 1");
    EXPECT_TRUE(AllEnded(30)) << Errors();
    EXPECT_FALSE(side_.Exists("record.json")) << "the client was started";
}

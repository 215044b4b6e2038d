// The assembled program: shortcut start, relaunch from update.dat, synchronisation, client start with the launch
// marker, and the wait for "opened".
#include "patchwarden/DownloadReporter.h"
#include "patchwarden/OneShotRuns.h"
#include "patchwarden/tests/FtpTestServer.h"
#include "platform/LaunchMarker.h"
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "platform/urlhandler/UrlPayload.h"
#include "testsupport/TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
int RunProgram(const std::string& cwd, const std::vector<std::string>& args)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        std::vector<std::string> copy{HL_PATCHWARDEN};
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

template <class F> bool WaitFor(F condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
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
    ASSERT_TRUE(WaitFor([&] { return root.Exists("record.json"); }, 30)) << "the client was not started";
    const std::string copy = std::filesystem::canonical(root / "update.dat").string();
    EXPECT_TRUE(WaitFor([&] { return !ProcessRuns(copy); }, 30)) << "the second stage did not end after opened";

    const std::string record = root.Read("record.json");
    EXPECT_NE(record.find("\"args\": [\"IP:127.0.0.1\", \"two words\", \"" + std::string(hl::kLaunchMarker) + "\"]"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("/Binaries\""), std::string::npos) << record;
    EXPECT_EQ(root.Read("Content/a.txt"), "new a");
    EXPECT_EQ(root.Read("Content/filelist.xml"), server.Read("content/filelist.xml"));
}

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
    EXPECT_EQ(urls.back(), hl::DownloadReporter::DoneUrl({"particle/Halo.particle"}));
}

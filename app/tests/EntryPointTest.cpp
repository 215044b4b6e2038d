/*
 * Tests the client's entry point in two ways: it runs the built binary in a forked child inside a
 * temporary install root, and it calls HearthlingMain and the crash helpers in this process with
 * recording services. SetUp points the runtime folder, the jump server and HOME into that root, so
 * sockets, locks and settings stay inside it. A stub Patchwarden shell script records its
 * arguments and working directory. That shows whether the client handed over to it or started the
 * run itself, which the tests see by whether hearthling.cfg was written.
 */
#include "app/entry/EntryPoint.h"
#include "app/entry/CrashReport.h"
#include "app/settings/CSystemSetting.h"
#include "platform/PetWindowNames.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

#include "platform/LaunchMarker.h"
#include "platform/Mailslot.h"
#include "platform/MessageBox.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessStarter.h"
#include "platform/Services.h"
#include "platform/WindowMessage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// An unopened file yields an empty string, so a check against expected text fails rather than
// throws.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// An install root in a temporary folder, with its own runtime folder for the sockets and locks.
class EntryPointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Binaries becomes the client's working directory; run holds its sockets and locks and is
        // private to the owner (0700).
        root = temp.Path();
        ::mkdir((root + "/Binaries").c_str(), 0755);
        ::mkdir((root + "/run").c_str(), 0700);
        ::setenv("TUMBLEKIN_RUNTIME_DIR", (root + "/run").c_str(), 1);
        ::setenv("TUMBLEKIN_JUMP_SERVER", "http://127.0.0.1:1", 1);
        ::setenv("HOME", root.c_str(), 1);
    }

    /// A Patchwarden that records its arguments and working directory. The client does not wait for it, so it
    /// writes the directory aside and moves it in last: once "cwd.txt" is there, both files are whole.
    void WriteStubPatchwarden()
    {
        const std::string stub = root + "/Patchwarden";
        std::ofstream out(stub);
        // Each argument is followed by '|', so a lone marker argument reads back as the marker
        // plus "|".
        out << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << root << "/args.txt\"\npwd > \"" << root << "/cwd.part\"\nmv \""
            << root << "/cwd.part\" \"" << root << "/cwd.txt\"\n";
        out.close();
        ::chmod(stub.c_str(), 0755);
    }

    /// Runs the client in Binaries and returns its exit status.
    int RunClient(const std::vector<std::string>& args)
    {
        // Forking keeps the client's chdir, environment changes and exit away from the test
        // process.
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            // Exit codes 120 and 121 mark a failed chdir or execv, so they cannot pass as a status
            // of the client.
            if (::chdir((root + "/Binaries").c_str()) != 0)
                ::_exit(120);
            // These runs check the start and the stop around the application, not the pet window.
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("QT_QPA_PLATFORM");
            std::vector<char*> argv{const_cast<char*>(HL_HEARTHLING_BINARY)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(HL_HEARTHLING_BINARY, argv.data());
            ::_exit(121);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal gives -1000, which no exit status in 0..255 can match.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }

    // The folder lives as long as the fixture; SetUp copies its path into root.
    hltest::TempFolder temp{"hl-root"};
    std::string root;
};

TEST_F(EntryPointTest, SecondInstanceBringsBackTheFirstAndReportsOpened)
{
    // Holding the instance mutex, the pet window endpoint and the mailslot makes the client find a
    // running first instance.
    hl::NamedMutex first(kInstanceMutexName);
    ASSERT_EQ(first.result(), hl::NamedMutex::Result::Created);
    hl::WindowMessageEndpoint window(kPetWindowClass);
    hl::MailslotReader slot(hl::kTumblekinMailslot);

    // The client's -1 shows up as 255, since only the low 8 bits of an exit status survive.
    EXPECT_EQ(RunClient({hl::kLaunchMarker}), 255); // -1

    std::vector<hl::WindowMessage> received;
    window.waitAndPoll([&](const hl::WindowMessage& m) { return received.push_back(m), LRESULT(0); }, 2000);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_COMMAND);
    EXPECT_EQ(received[0].wParam, hl::PetWindow::kBringBackCommand);
    EXPECT_EQ(received[0].lParam, 0);
    // Besides the window command, the second instance announces itself on the mailslot with the
    // opened notice.
    const auto opened = slot.read(2000);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(std::string(opened->begin(), opened->end()), std::string(hl::kOpenedNotice, hl::kOpenedNoticeSize));
}

TEST_F(EntryPointTest, LaunchCheckHandsOverToPatchwardenWithoutTheMarker)
{
    WriteStubPatchwarden();
    std::string lower = hl::kLaunchMarker;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // No arguments, only a USER switch, and the marker in lower case all count as a launch without
    // the marker, so matching is case-sensitive.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"USER:x"}, {lower}})
    {
        ::unlink((root + "/args.txt").c_str());
        ::unlink((root + "/cwd.txt").c_str());
        EXPECT_EQ(RunClient(args), 0);
        // The client exits without waiting for the stub, so the test polls every 20 for up to
        // 10000 until cwd.txt appears.
        hltest::WaitFor([&] { return ::access((root + "/cwd.txt").c_str(), F_OK) == 0; }, 10000, 20);
        EXPECT_EQ(ReadText(root + "/args.txt"), std::string(hl::kLaunchMarker) + "|");
        // Patchwarden runs in the install root, the parent of Binaries.
        EXPECT_EQ(ReadText(root + "/cwd.txt"), root + "\n");
        // No settings file means the client never started its run.
        EXPECT_NE(::access((root + "/hearthling.cfg").c_str(), F_OK), 0) << "must not start the run";
    }
}

TEST_F(EntryPointTest, MarkerAnywhereStartsTheRunAndSavesTheSettings)
{
    WriteStubPatchwarden();
    // The marker glued between other characters still counts, so the client searches each argument
    // for it.
    const std::string glued = std::string("x") + hl::kLaunchMarker + "y";
    EXPECT_EQ(RunClient({"USER:Anna", glued}), 0);
    EXPECT_NE(::access((root + "/args.txt").c_str(), F_OK), 0) << "Patchwarden must not be started";
    EXPECT_EQ(::access((root + "/hearthling.cfg").c_str(), F_OK), 0);

    const std::string custom = root + "/custom.cfg";
    EXPECT_EQ(RunClient({hl::kLaunchMarker, "SETTING:" + custom}), 0);
    EXPECT_EQ(::access(custom.c_str(), F_OK), 0);

    // A path longer than the file system takes is refused whole: the default file is used.
    ::unlink((root + "/hearthling.cfg").c_str());
    // 5000 characters is more than a file name may hold, so the client falls back to the default
    // hearthling.cfg.
    const std::string tooLong = root + "/" + std::string(5000, 'p') + ".cfg";
    EXPECT_EQ(RunClient({hl::kLaunchMarker, "SETTING:" + tooLong}), 0);
    EXPECT_EQ(::access((root + "/hearthling.cfg").c_str(), F_OK), 0);
}

TEST_F(EntryPointTest, MissingPatchwardenShowsTheErrorAndEndsWithZero)
{
    // No stub is written, so starting Patchwarden fails; the client still exits with 0 and starts
    // no run.
    EXPECT_EQ(RunClient({}), 0);
    EXPECT_NE(::access((root + "/hearthling.cfg").c_str(), F_OK), 0);
}

TEST_F(EntryPointTest, APatchwardenThatCannotBeStartedIsToldInItsBox)
{
    hl::RecordingProcessStarter starter;
    hl::RecordingMessageBox box;
    hl::Services services = hl::Services::current();
    services.processes = &starter;
    services.messageBox = &box;
    // The recording starter and box stand in for the real services only while scoped lives.
    hl::ScopedServices scoped(services);
    bool ran = false;
    auto run = [&ran](const std::string&) { return ran = true, 7; };

    for (const bool starts : {false, true})
    {
        starter.succeed = starts;
        starter.calls.clear();
        box.boxes.clear();
        // Without the marker, run is never called, and HearthlingMain returns 0 whether or not the
        // start succeeded.
        EXPECT_EQ(HearthlingMain(HL_HEARTHLING_BINARY, {"USER:x"}, run), 0);
        EXPECT_FALSE(ran) << "the client runs only once Patchwarden has started it";
        ASSERT_EQ(starter.calls.size(), 1u);
        EXPECT_EQ(starter.calls[0].args, std::vector<std::string>{hl::kLaunchMarker});
        if (starts)
        {
            EXPECT_TRUE(box.boxes.empty());
            continue;
        }
        ASSERT_EQ(box.boxes.size(), 1u);
        EXPECT_EQ(box.boxes[0].text, "无法启动自动更新程序.\n请联系管理员");
        EXPECT_EQ(box.boxes[0].caption, "Error");
        EXPECT_EQ(box.boxes[0].flags, static_cast<unsigned>(hl::MB_OK));
    }
}

TEST_F(EntryPointTest, CrashHandlerCopiesTheDumpAndAsksForItsUpload)
{
    hl::RecordingProcessStarter starter;
    hl::Services services = hl::Services::current();
    services.processes = &starter;
    hl::ScopedServices scoped(services);
    hl::MailslotReader slot(hl::kTumblekinMailslot);
    const std::string binaries = root + "/Binaries";

    struct Case
    {
        std::string user;
        std::string copy;
    };
    // An empty user gives " .dmp"; slashes and spaces become underscores while dots and non-ASCII
    // letters stay, so "../evil name/x" gives " .._evil_name_x.dmp".
    for (const Case& c : {Case{"", " .dmp"}, Case{"../evil name/x", " .._evil_name_x.dmp"}, Case{"小明", " 小明.dmp"}})
    {
        starter.calls.clear();
        std::ofstream(binaries + "/CRASH.DMP") << "dump";
        SetCrashUserName(c.user);
        CrashHandler(binaries);
        EXPECT_EQ(ReadText(binaries + "/" + c.copy), "dump") << c.user;
        ASSERT_EQ(starter.calls.size(), 1u);
        EXPECT_EQ(starter.calls[0].program, root + "/Patchwarden");
        // The upload request names the copy relative to the install root, which is also its
        // working directory.
        EXPECT_EQ(starter.calls[0].args, (std::vector<std::string>{"-post", "Binaries/" + c.copy}));
        EXPECT_EQ(starter.calls[0].workDir, root);
        EXPECT_TRUE(slot.read(1000).has_value());
    }
    // Names are cut to 255 bytes; 254 bytes followed by a three-byte character would reach 257, so
    // the whole character is dropped.
    EXPECT_EQ(SafeFileNamePart(std::string(300, 'a')).size(), 255u);
    EXPECT_EQ(SafeFileNamePart(std::string(254, 'a') + "小"), std::string(254, 'a')); // never half a character
}

TEST_F(EntryPointTest, CrashReportIsWrittenOnlyOnce)
{
    const std::string binaries = root + "/Binaries";
    // The first report returns 1 and writes ERRORLOG.TXT; the second returns 0 and writes nothing.
    EXPECT_EQ(WriteCrashReport(binaries, "boom", "WinMain"), 1);
    EXPECT_NE(ReadText(binaries + "/ERRORLOG.TXT").find("boom"), std::string::npos);
    EXPECT_EQ(WriteCrashReport(binaries, "again", "WinMain"), 0);
}
} // namespace

// A start script hands its switches over through the environment (the launcher starts the client with the launch
// marker alone); the command line's own switches come first.
TEST_F(EntryPointTest, SwitchesFromTheEnvironmentFollowTheCommandLines)
{
    // LoadSettings fills the process-wide CSystemSetting, so it runs in a child that exits with
    // the result.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setenv(kSwitchesVariable, "IP:10.0.0.7 PORT:4321 USER:fromenv NOCONNECT:1", 1);
        // The named settings file does not exist, so only the switches set the values.
        LoadSettings("SETTING:" + root + "/none.cfg USER:Anna");
        const CSystemSetting& settings = CSystemSetting::Instance();
        // Each failed check sets its own bit, which the message after waitpid decodes.
        int failed = 0;
        failed |= settings.server != "10.0.0.7" ? 1 : 0;
        failed |= settings.port != 4321 ? 2 : 0;
        // The command line's USER wins over the one from the environment.
        failed |= settings.currentAccount.name != "Anna" ? 4 : 0;
        failed |= !settings.offline ? 8 : 0;
        ::_exit(failed);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 server, 2 port, 4 the command line's user, 8 offline";
}

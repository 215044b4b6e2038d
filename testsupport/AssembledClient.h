#pragma once
// A harness for tests on the assembled client: the real Hearthling program, started from a private copy of
// the laid-out install root (HL_DIST_DIR, normally build/dist) on the test's X display, and driven only through
// the doors a user, a page or another program has:
//   - window-socket frames to the pet window ("TumblekinOgreD3D9Wnd"): Post() with any message, Close() for
//     WM_USER+100, PostUrl() for a 1028-byte WM_COPYDATA URL command;
//   - files dropped into the copy before the start (AddScript() for Content/luascripts, WriteFile());
//   - signals (Signal());
//   - message boxes, answered by closing them (CloseWindowTitled());
//   - what the client writes: its standard output and error (the debug console is the terminal; ShowConsole()
//     switches the console lines on through URL action 97) and Binaries/Ogre.log, read together by Log().
// Every wait is bounded; the destructor kills a client that is still running and removes the copy.
//
// Typical use:
//   AssembledClient client;                        // copies the install root (skips without a display)
//   client.AddScript("zz_test.lua", "function event_head(dog) ... end");
//   ASSERT_TRUE(client.Start());                   // offline (NOCONNECT:1) unless a pet server is given
//   ASSERT_TRUE(client.WaitForWindow());
//   client.ShowConsole();
//   client.PostUrl("tumblekin://doaction/id=17&pname=a&scriptname=b&xpos=1&node=c");
//   EXPECT_TRUE(client.WaitForLog("refused", 5000));
//   client.Close();
//   const AssembledClient::Exit exit = client.WaitForExit();
//   EXPECT_TRUE(exit.Clean()) << exit.Describe() << client.Log();
//   EXPECT_FALSE(client.CrashReportWritten());
#include "platform/WinTypes.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class AssembledPetServer;

class AssembledClient
{
public:
    struct Options
    {
        /// A running stand-in pet server the client logs in to (USER/PASSWORD/AUTOLOGIN/IP/PORT switches and
        /// its CA file); without one the client runs offline with NOCONNECT:1.
        const AssembledPetServer* server = nullptr;
        /// More command-line arguments, after the launch marker and the harness's own.
        std::vector<std::string> args;
        /// More environment variables (override the harness's own).
        std::map<std::string, std::string> env;
        /// The SETTING switch's file; a relative path is taken in the test's work folder (outside the copy);
        /// empty: "hearthling.cfg" there.
        std::string settingsFile;
    };

    /// How the client ended.
    struct Exit
    {
        bool ended = false;    ///< false: still running when the wait ran out
        bool signaled = false; ///< ended by a signal
        int code = -1;         ///< exit status when not signaled
        int signal = 0;        ///< the signal when signaled
        bool Clean() const { return ended && !signaled && code == 0; }
        std::string Describe() const;
    };

    AssembledClient();
    explicit AssembledClient(Options options);
    ~AssembledClient();
    AssembledClient(const AssembledClient&) = delete;
    AssembledClient& operator=(const AssembledClient&) = delete;

    /// False (with the reason in SkipReason()) when there is no display or no laid-out install root; tests
    /// should GTEST_SKIP then. Checked by the constructor, which fails the test instead when HL_TEST_NEEDS_ALL
    /// is set (as it is for every test that CTest runs): there the test would pass unrun.
    bool Usable() const { return skipReason_.empty(); }
    const std::string& SkipReason() const { return skipReason_; }

    /// The test's own folder: the copy of the install root is Root(), the runtime folder RuntimeDir().
    const std::filesystem::path& WorkDir() const { return work_; }
    std::filesystem::path Root() const { return work_ / "root"; }
    std::filesystem::path Binaries() const { return Root() / "Binaries"; }
    std::filesystem::path RuntimeDir() const { return work_ / "rt"; }
    std::string SettingsFile() const { return options_.settingsFile; }

    /// Writes a behaviour script into the copy's Content/luascripts (scripts run in byte order of their names).
    void AddScript(const std::string& name, const std::string& text);
    /// Writes a file under the copy of the install root (folders created).
    void WriteFile(const std::string& relativePath, const std::string& bytes);

    /// Starts the client in the copy's Binaries folder, again after the last run ended (the same copy, as a user
    /// starts the program again on the same install); false when it could not be started or still runs.
    bool Start();
    /// Waits until the pet window's socket accepts connections; false when the client ended or time ran out.
    bool WaitForWindow(int timeoutMs = 30000);

    /// Sends one window-socket frame (PostMessage); false when no window listens.
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, const std::vector<std::uint8_t>& data = {});
    /// Post, retried for up to two seconds: the window socket takes a bounded number of connections at once, so
    /// a burst of posts gets through once the client has read the earlier ones.
    bool PostPaced(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Sends raw bytes over one connection to the pet window's socket, for malformed frames.
    bool SendRaw(const std::vector<std::uint8_t>& bytes);
    /// A "tumblekin://" URL command as the URL-scheme handler delivers it (1028-byte WM_COPYDATA).
    bool PostUrl(const std::string& url);
    /// PostUrl, retried like PostPaced.
    bool PostUrlPaced(const std::string& url);
    /// Switches the debug console on (URL action 97), so the bus's console lines reach standard output, and
    /// waits until it is on: a line posted before, from another door (the pet server, say), is not written.
    bool ShowConsole();
    /// WM_USER+100: the close another program asks for.
    bool Close();
    void Signal(int signal);

    /// Closes the client's top-level windows whose title is `title` (a message box: its close button is its
    /// OK), through the window manager's close request on the test's display. Waits until at least one such
    /// window was found; false when none appeared in time.
    bool CloseWindowTitled(const std::string& title, int timeoutMs = 10000);
    /// The titles of the top-level windows on the display (for failure messages).
    static std::vector<std::string> WindowTitles();

    /// True while the process has not ended.
    bool Running();
    /// Waits for the process to end; Exit::ended false when it still runs after timeoutMs.
    Exit WaitForExit(int timeoutMs = 30000);
    /// The client's standard output and error, then Binaries/Ogre.log.
    std::string Log() const;
    /// The client's standard output and error alone: what its console showed.
    std::string ConsoleOutput() const;
    /// Waits until Log() contains the text; false when the time ran out (or the client ended without it).
    bool WaitForLog(const std::string& text, int timeoutMs = 10000);
    /// How often the text occurs in Log().
    int CountInLog(const std::string& text) const;
    /// Waits until the text occurs at least `count` times in Log(). The log is read on from where the last
    /// wait for the same text stopped, so a wait costs what was written since, not the whole log.
    bool WaitForCount(const std::string& text, int count, int timeoutMs = 10000);
    /// ERRORLOG.TXT or CRASH.DMP beside the program.
    bool CrashReportWritten() const;
    /// Milliseconds of processor time the client used so far (user + system), -1 when unknown.
    long CpuMs() const;
    /// Kilobytes the client holds in memory now (VmRSS), -1 when unknown.
    long ResidentKb() const;

    pid_t Pid() const { return pid_; }

private:
    std::string SocketPath() const;
    std::vector<std::string> Arguments() const;
    std::vector<std::string> Environment() const;
    void Reap(bool wait);

    /// How often a text occurs in one log file, read up to `offset`; `tail` keeps the last bytes read, which
    /// may hold the start of an occurrence that the next read completes.
    struct LogCount
    {
        std::uintmax_t offset = 0;
        std::string tail;
        int count = 0;
    };
    /// The occurrences of the text in Log(), counted on from the last call for the same text.
    int CountSoFar(const std::string& text);
    /// Counts on in what the file holds past the offset; a file that became shorter is counted anew.
    static void CountOn(const std::filesystem::path& path, const std::string& text, LogCount& state);

    /// Per text, the counts in the client's output and in Ogre.log.
    std::map<std::string, std::pair<LogCount, LogCount>> logCounts_;
    Options options_;
    std::string skipReason_;
    std::filesystem::path work_;
    std::filesystem::path dist_;
    pid_t pid_ = -1;
    Exit exit_;
};

/*
 * Runs the installed client as a child process in a private copy of its install tree and drives it
 * from tests. The constructor checks for an X display and the install root, copies the tree into a
 * fresh temporary folder and makes an owner-only runtime folder. Start forks and execs the binary
 * with built arguments and environment, sending its output to client.log. Tests then reach the
 * client through its window socket, through X11 (titles, close requests) and through logs counted
 * incrementally per text. Reap records how the child ended, and the destructor kills a live child
 * and removes the folder unless HL_KEEP_ASSEMBLED is set.
 */
#include "testsupport/AssembledClient.h"

#include "platform/PetWindowNames.h"
#include "platform/WindowMessage.h"
#include "platform/urlhandler/UrlPayload.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/BuildOutputs.h"

#include "testsupport/Wait.h"

#include <gtest/gtest.h>

// After GoogleTest and Qt: Xlib's macros (None, Bool, Status) clash with their names.
#include "testsupport/XWindowTree.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

// This is the test process's own environment, copied into the child's before the overrides are
// applied.
extern char** environ;

namespace
{
constexpr const char* kWindowClass = hl::PetWindow::kClassName;
constexpr int kPollMs = 50;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only trailing newlines, carriage returns and spaces are removed, so a marker file's line end
// never reaches the argument.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

/// A fresh folder of our own under the system's temporary folder.
fs::path MakeWorkFolder()
{
    // mkdtemp replaces the six X's in place and creates the folder with owner-only access. On
    // failure an empty path tells the caller.
    std::string pattern = (fs::temp_directory_path() / "hl-assembled-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

/// One connection to a UNIX stream socket; -1 when nobody listens.
int Connect(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path plus its terminating zero, so a path that long or longer is
    // refused rather than cut short.
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test. A short send loops on the rest, and a zero or negative result gives false.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

std::vector<std::string> AssembledClient::WindowTitles()
{
    std::vector<std::string> titles;
    hltest::XWindowTree windows;
    // Returning false from the callback keeps the walk going, so every window is visited and only
    // untitled ones are skipped.
    windows.Walk(
        [&](Window w, const XWindowAttributes&)
        {
            if (std::string title = windows.Title(w); !title.empty())
                titles.push_back(std::move(title));
            return false;
        });
    return titles;
}

bool AssembledClient::CloseWindowTitled(const std::string& title, int timeoutMs)
{
    hltest::XWindowTree windows;
    if (!windows.Ready())
        return false;
    Display* display = windows.XDisplay();
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Each poll sends WM_DELETE_WINDOW through WM_PROTOCOLS to every window whose title matches
    // exactly. A pass counts as done once at least one such window was found.
    return hltest::WaitFor(
        [&]
        {
            bool closed = false;
            windows.Walk(
                [&](Window window, const XWindowAttributes&)
                {
                    if (windows.Title(window) != title)
                        return false;
                    XEvent event{};
                    event.xclient.type = ClientMessage;
                    event.xclient.window = window;
                    event.xclient.message_type = protocols;
                    event.xclient.format = 32;
                    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
                    event.xclient.data.l[1] = CurrentTime;
                    XSendEvent(display, window, False, NoEventMask, &event);
                    closed = true;
                    return false;
                });
            // The flush pushes the queued events out to the X server before the next poll.
            XFlush(display);
            return closed;
        },
        timeoutMs, kPollMs);
}

std::string AssembledClient::Exit::Describe() const
{
    if (!ended)
        return "still running";
    // A signalled end names the signal both by number and by strsignal's text.
    if (signaled)
        return "ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "exit status " + std::to_string(code);
}

AssembledClient::AssembledClient() : AssembledClient(Options()) {}

AssembledClient::AssembledClient(Options options) : options_(std::move(options))
{
    const char* dist = std::getenv("HL_DIST_DIR");
    // Without a display or an install root, skipReason_ says why. Start then refuses to run
    // because Usable is false.
    if (!std::getenv("DISPLAY"))
        skipReason_ = "no X display (run under xvfb-run)";
    else if (!dist || !fs::exists(fs::path(dist) / "Binaries" / "Hearthling"))
        skipReason_ = "no laid-out install root with Binaries/Hearthling (HL_DIST_DIR)";
    // Run by hand a test may go without what it needs; in the test run a missing install root is a fault of the
    // build, and a skip would let every test of the client pass unrun.
    if (!Usable() && hltest::NeedsAll())
        ADD_FAILURE() << skipReason_;
    if (!Usable())
        return;
    dist_ = dist;
    work_ = MakeWorkFolder();
    if (work_.empty())
    {
        skipReason_ = "no temporary folder";
        if (hltest::NeedsAll())
            ADD_FAILURE() << skipReason_;
        return;
    }
    // The copy leaves out the stand-in's private folder of scripts/run and any settings file of a local run.
    fs::create_directories(Root());
    // Each top-level entry of the install root is copied recursively, with symlinks kept as links.
    // Only the two named entries are left out.
    for (const fs::directory_entry& entry : fs::directory_iterator(dist_))
    {
        const std::string name = entry.path().filename().string();
        if (name == "standin" || name == "hearthling.cfg")
            continue;
        fs::copy(entry.path(), Root() / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    // Left-overs of an earlier run of the original tree are not this run's reports.
    fs::remove(Binaries() / "ERRORLOG.TXT");
    fs::remove(Binaries() / "CRASH.DMP");
    fs::remove(Binaries() / "Ogre.log");
    fs::create_directory(RuntimeDir());
    // replace gives the runtime folder exactly owner read, write and execute, whatever the umask
    // allowed.
    fs::permissions(RuntimeDir(), fs::perms::owner_all, fs::perm_options::replace);
    if (options_.settingsFile.empty())
        options_.settingsFile = "hearthling.cfg";
    // A relative settings path is rooted in the work folder, outside the copied tree. For example,
    // the default becomes <work>/hearthling.cfg.
    if (fs::path(options_.settingsFile).is_relative())
        options_.settingsFile = (work_ / options_.settingsFile).string();
}

AssembledClient::~AssembledClient()
{
    // A child still running is killed and reaped with a blocking wait, so no zombie outlives the
    // test.
    if (pid_ > 0 && !exit_.ended)
    {
        ::kill(pid_, SIGKILL);
        Reap(true);
    }
    if (work_.empty())
        return;
    if (std::getenv("HL_KEEP_ASSEMBLED"))
    {
        std::cerr << "assembled client kept in " << work_ << "\n";
        return;
    }
    std::error_code ignored;
    fs::remove_all(work_, ignored);
}

void AssembledClient::AddScript(const std::string& name, const std::string& text)
{
    WriteFile("Content/luascripts/" + name, text);
}

void AssembledClient::WriteFile(const std::string& relativePath, const std::string& bytes)
{
    const fs::path path = Root() / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> AssembledClient::Arguments() const
{
    // The second argument is launch-marker.txt's whole text with trailing whitespace removed.
    std::vector<std::string> args = {"./Hearthling", Trimmed(ReadWhole(Binaries() / "launch-marker.txt")),
                                     "SETTING:" + options_.settingsFile};
    // With a server, the client connects to its port on the loopback address with its user name
    // and password digest, and logs in automatically. Without one it is told not to connect.
    // Options' own arguments always come last.
    if (const AssembledPetServer* server = options_.server)
    {
        args.push_back("IP:127.0.0.1");
        args.push_back("PORT:" + std::to_string(server->Port()));
        args.push_back("USER:" + server->UserName());
        args.push_back("PASSWORD:" + server->Digest());
        args.push_back("AUTOLOGIN:1");
    }
    else
    {
        args.push_back("NOCONNECT:1");
    }
    args.insert(args.end(), options_.args.begin(), options_.args.end());
    return args;
}

std::vector<std::string> AssembledClient::Environment() const
{
    // A map keeps one value per key, so later assignments replace inherited ones. The options' env
    // entries are applied last and win over the fixed settings above.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env["TUMBLEKIN_RUNTIME_DIR"] = RuntimeDir().string();
    env["ALSOFT_DRIVERS"] = "null";
    env["QTWEBENGINE_CHROMIUM_FLAGS"] = "--no-sandbox";
    // Autostart entries and other desktop files stay inside the test's folder.
    env["XDG_CONFIG_HOME"] = (work_ / "config").string();
    env["XDG_DATA_HOME"] = (work_ / "data").string();
    if (options_.server)
        env["TUMBLEKIN_NET_CA_FILE"] = options_.server->CaFile();
    for (const auto& [key, value] : options_.env)
        env[key] = value;
    std::vector<std::string> list;
    for (const auto& [key, value] : env)
        list.push_back(key + "=" + value);
    return list;
}

bool AssembledClient::Start()
{
    // A second Start while the child still runs is refused. After the child has ended, a new child
    // replaces it.
    if (!Usable() || (pid_ > 0 && !exit_.ended))
        return false;
    // A start after the last run ended begins a new client.log: what was counted in the old one counts no more.
    logCounts_.clear();
    const std::vector<std::string> args = Arguments();
    const std::vector<std::string> env = Environment();
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string binaries = Binaries().string();
    const std::string logPath = (work_ / "client.log").string();
    // O_TRUNC empties the previous run's log. O_APPEND stops stdout and stderr, which share this
    // descriptor, from overwriting each other.
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || devNull < 0)
        return false;
    // Between fork and exec only async-signal-safe calls: the test process may run threads (a pet server).
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setpgid(0, 0);
        if (::chdir(binaries.c_str()) != 0 || ::dup2(devNull, 0) < 0 || ::dup2(log, 1) < 0 || ::dup2(log, 2) < 0)
            ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(log);
    ::close(devNull);
    if (pid < 0)
        return false;
    pid_ = pid;
    // A fresh Exit marks the new child as not yet ended.
    exit_ = Exit();
    return true;
}

std::string AssembledClient::SocketPath() const
{
    // The socket lies in the private runtime folder and is named after the window class as
    // wnd-<class>.sock.
    return (RuntimeDir() / (std::string("wnd-") + kWindowClass + ".sock")).string();
}

bool AssembledClient::WaitForWindow(int timeoutMs)
{
    bool up = false;
    // Each poll connects and closes at once. Polling stops early when the child has ended, and the
    // result is then false.
    hltest::WaitFor(
        [&]
        {
            const int fd = Connect(SocketPath());
            if (fd >= 0)
                ::close(fd);
            up = fd >= 0;
            return up || !Running();
        },
        timeoutMs, kPollMs);
    return up;
}

bool AssembledClient::SendRaw(const std::vector<std::uint8_t>& bytes)
{
    const int fd = Connect(SocketPath());
    if (fd < 0)
        return false;
    const bool sent = WriteAll(fd, bytes);
    ::close(fd);
    return sent;
}

namespace
{
/// The window socket takes a bounded number of connections at once: a post retried for up to two seconds gets
/// through once the client has read the earlier ones.
template <typename PostOnce> bool Paced(PostOnce post)
{
    // Retries every 10 ms for up to 2000 ms until a post succeeds.
    return hltest::WaitFor(post, 2000, 10);
}
} // namespace

bool AssembledClient::PostPaced(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Paced([&] { return Post(message, wParam, lParam); });
}

bool AssembledClient::PostUrlPaced(const std::string& url)
{
    return Paced([&] { return PostUrl(url); });
}

bool AssembledClient::Post(UINT message, WPARAM wParam, LPARAM lParam, const std::vector<std::uint8_t>& data)
{
    hl::WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.data = data;
    // Each post encodes one message and sends it over its own new connection.
    return SendRaw(hl::EncodeWindowMessage(m, false));
}

bool AssembledClient::PostUrl(const std::string& url)
{
    return Post(WM_COPYDATA, 0, 0, hl::UrlPayload::build(url));
}

bool AssembledClient::ShowConsole()
{
    // The command's own console line is written once the console is on.
    const std::string url = "tumblekin://doaction/id=97&open=1";
    // The client echoes the command as lpCommand[url]. Counting before posting keeps an earlier
    // echo from counting, so the wait is for one more.
    const std::string shown = "lpCommand[" + url + "]";
    const int before = CountInLog(shown);
    return PostUrl(url) && WaitForCount(shown, before + 1, 30000);
}

bool AssembledClient::Close()
{
    return Post(hl::PetWindow::kCloseRequest);
}

void AssembledClient::Signal(int signal)
{
    if (pid_ > 0 && !exit_.ended)
        ::kill(pid_, signal);
}

void AssembledClient::Reap(bool wait)
{
    if (pid_ <= 0 || exit_.ended)
        return;
    int status = 0;
    // WNOHANG makes a poll return at once while the child runs. Only a result equal to pid_
    // records the end, and a signalled end gets code -1.
    const pid_t done = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
    if (done != pid_)
        return;
    exit_.ended = true;
    exit_.signaled = WIFSIGNALED(status);
    exit_.signal = exit_.signaled ? WTERMSIG(status) : 0;
    exit_.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool AssembledClient::Running()
{
    Reap(false);
    return pid_ > 0 && !exit_.ended;
}

AssembledClient::Exit AssembledClient::WaitForExit(int timeoutMs)
{
    hltest::WaitFor([&] { return !Running(); }, timeoutMs, kPollMs);
    return exit_;
}

std::string AssembledClient::Log() const
{
    return ConsoleOutput() + ReadWhole(Binaries() / "Ogre.log");
}

std::string AssembledClient::ConsoleOutput() const
{
    return ReadWhole(work_ / "client.log");
}

bool AssembledClient::WaitForLog(const std::string& text, int timeoutMs)
{
    return WaitForCount(text, 1, timeoutMs);
}

int AssembledClient::CountInLog(const std::string& text) const
{
    const std::string log = Log();
    int count = 0;
    // The search resumes past each match, so occurrences never overlap: "aa" is found once in
    // "aaa".
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

// Reads only what was added since state.offset. A file now shorter than the offset was rewritten,
// so its count restarts from zero.
void AssembledClient::CountOn(const fs::path& path, const std::string& text, LogCount& state)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    in.seekg(0, std::ios::end);
    const std::uintmax_t size = static_cast<std::uintmax_t>(in.tellg());
    if (size < state.offset)
        state = {};
    if (size == state.offset)
        return;
    in.seekg(static_cast<std::streamoff>(state.offset));
    // gcount trims the buffer when fewer bytes arrived, so the offset advances only by what was
    // actually read.
    std::string fresh(size - state.offset, '\0');
    in.read(fresh.data(), static_cast<std::streamsize>(fresh.size()));
    fresh.resize(static_cast<std::size_t>(in.gcount()));
    state.offset += fresh.size();
    // The tail is shorter than the text, so it holds no whole occurrence counted before.
    const std::string window = state.tail + fresh;
    for (std::size_t at = window.find(text); at != std::string::npos; at = window.find(text, at + text.size()))
        ++state.count;
    // The last text.size() - 1 bytes are kept, so a text split across two reads is still found
    // once. For example, for a 5-byte text, 4 bytes carry over.
    const std::size_t keep = std::min(window.size(), text.size() - 1);
    state.tail = window.substr(window.size() - keep);
}

int AssembledClient::CountSoFar(const std::string& text)
{
    if (text.empty())
        return 0;
    // Each text keeps one state per log file. The counts persist between calls until the next
    // Start clears them, and an empty text always counts 0.
    auto& [output, ogre] = logCounts_[text];
    CountOn(work_ / "client.log", text, output);
    CountOn(Binaries() / "Ogre.log", text, ogre);
    return output.count + ogre.count;
}

bool AssembledClient::WaitForCount(const std::string& text, int count, int timeoutMs)
{
    // A client that ended writes no more: what it wrote is counted once more after it went.
    hltest::WaitFor([&] { return CountSoFar(text) >= count || !Running(); }, timeoutMs, kPollMs);
    // The final recount catches lines written just before the child ended or the wait ran out.
    return CountSoFar(text) >= count;
}

bool AssembledClient::CrashReportWritten() const
{
    return fs::exists(Binaries() / "ERRORLOG.TXT") || fs::exists(Binaries() / "CRASH.DMP");
}

long AssembledClient::ResidentKb() const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // VmRSS is given in kB, and stol skips the spaces before the number. A missing process or line
    // gives -1.
    while (pid_ > 0 && std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

long AssembledClient::CpuMs() const
{
    if (pid_ <= 0)
        return -1;
    const std::string stat = ReadWhole("/proc/" + std::to_string(pid_) + "/stat");
    // The command name in parentheses may itself hold spaces or ')', so fields are read after the
    // last ')'. The +2 skips it and the space after it.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields from the state on: state is field 3, utime 14 and stime 15.
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            utime = std::atol(field.c_str());
        if (i == 15)
            stime = std::atol(field.c_str());
    }
    // Converts clock ticks to milliseconds. At 100 ticks per second, 250 ticks become 2500 ms.
    return (utime + stime) * 1000 / ::sysconf(_SC_CLK_TCK);
}

// What other programs of the user can do to the running client from outside: signals from its first moment,
// connections to the pet window's socket that never send a whole message, floods of connections and of frames,
// and a stream of statistics lines. The client keeps running, keeps drawing, keeps answering and keeps taking
// URL commands; killed, it is told not running by the URL handler at once.
#include "platform/PetWindowNames.h"
#include "platform/WindowMessage.h"
#include "platform/urlhandler/UrlPayload.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kExitWaitMs = 40000;
using Clock = std::chrono::steady_clock;

void ExpectCleanClose(AssembledClient& client)
{
    ASSERT_TRUE(client.Running()) << client.Log();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

/// Frames the client has run so far (drawn and still), from its answer to SIGUSR1; -1 without an answer.
long FramesSoFar(AssembledClient& client)
{
    const int before = client.CountInLog("frames drawn, ");
    client.Signal(SIGUSR1);
    if (!client.WaitForCount("frames drawn, ", before + 1, 10000))
        return -1;
    static const std::regex line("([0-9]+) frames drawn, ([0-9]+) frames still");
    const std::string log = client.Log();
    long most = -1;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        most = std::max(most, std::stol((*it)[1]) + std::stol((*it)[2]));
    return most;
}

/// Whether the process catches the signal (its handler is in place), from /proc.
bool Catches(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// The count signal is taken from the client's first moment: its handler is in place long before the pet window
// can be reached, and a storm of signals through the whole start-up and after it neither ends the client nor
// stops its frames.
TEST(HearthlingOutsideDoorsTest, CountSignalFromTheFirstMomentAndAStormOfThemLeaveThePetRunning)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    const std::filesystem::path socket =
        client.RuntimeDir() / (std::string("wnd-") + hl::PetWindow::kClassName + ".sock");
    ASSERT_TRUE(client.Start());
    hltest::WaitFor([&] { return Catches(client.Pid(), SIGUSR1) || !client.Running(); }, 30000, 1);
    ASSERT_TRUE(Catches(client.Pid(), SIGUSR1)) << client.Log();
    EXPECT_FALSE(std::filesystem::exists(socket)) << "the handler came only after the pet window was up";
    // A storm: a signal every two milliseconds through the start-up, and a second and a half beyond it.
    const auto storm = [&]
    {
        client.Signal(SIGUSR1);
        return !client.Running();
    };
    hltest::WaitFor([&] { return storm() || std::filesystem::exists(socket); }, 60000, 2);
    hltest::WaitFor(storm, 1500, 2);
    ASSERT_TRUE(client.Running()) << client.WaitForExit(0).Describe() << "\n" << client.Log();
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    const long before = FramesSoFar(client);
    ASSERT_GE(before, 0) << client.Log();
    // The frames go on: a dozen more come within a second alone, within some seconds on a machine busy with other
    // work; stopped frames never come.
    long after = before;
    hltest::WaitFor([&] { return (after = FramesSoFar(client)) - before > 10; }, 30000, 500);
    EXPECT_GT(after - before, 10) << "the frames stopped\n" << client.Log().substr(0, 4000);
    ExpectCleanClose(client);
}

/// Connects to the pet window's socket from `count` programs of their own (the pet counts connections per
/// program), sending nothing or half a frame; the connections, handed over to this process, which holds them
/// while the programs end. The programs are started first and connect together once they all stand ready, from
/// `from` on.
std::vector<int> HoldConnections(const std::string& path, bool halfFrame, int count, Clock::time_point& from)
{
    int go[2];
    int handOver[2];
    if (::pipe(go) != 0 || ::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, handOver) != 0)
        return {};
    std::vector<pid_t> programs;
    for (int i = 0; i < count; ++i)
    {
        const pid_t pid = ::fork();
        if (pid != 0)
        {
            programs.push_back(pid);
            continue;
        }
        ::close(go[1]);
        char ready = 0;
        (void)!::read(go[0], &ready, 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && halfFrame)
        {
            const unsigned char start[10] = {0x4A, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            (void)!::send(fd, start, sizeof start, MSG_NOSIGNAL);
        }
        char byte = 0;
        iovec data{&byte, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &fd, sizeof fd);
        (void)!::sendmsg(handOver[1], &message, 0);
        ::_exit(0);
    }
    ::close(go[0]);
    from = Clock::now();
    ::close(go[1]); // all go
    std::vector<int> held;
    for (std::size_t i = 0; i < programs.size(); ++i)
    {
        char byte = 0;
        iovec data{&byte, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (::recvmsg(handOver[0], &message, MSG_CMSG_CLOEXEC) != 1)
            break;
        if (const cmsghdr* rights = CMSG_FIRSTHDR(&message); rights && rights->cmsg_type == SCM_RIGHTS)
        {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(rights), sizeof fd);
            held.push_back(fd);
        }
    }
    for (pid_t pid : programs)
        ::waitpid(pid, nullptr, 0);
    ::close(handOver[0]);
    ::close(handOver[1]);
    return held;
}

/// Whether the other end closed the connection (it sends nothing else to a holder).
bool ClosedByPeer(int fd)
{
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL))
        return true;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

/// Starts the URL handler as the desktop starts it; its process.
pid_t StartUrlHandler(AssembledClient& client, const std::string& url)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setenv("TUMBLEKIN_RUNTIME_DIR", client.RuntimeDir().c_str(), 1);
        const std::string program = (client.Binaries() / "tumblekin-url").string();
        ::execl(program.c_str(), program.c_str(), url.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

/// Runs the URL handler as the desktop starts it; its exit status.
int RunUrlHandler(AssembledClient& client, const std::string& url)
{
    const pid_t pid = StartUrlHandler(client, url);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The pet window's socket in the client's runtime folder.
std::string PetSocket(AssembledClient& client)
{
    return (client.RuntimeDir() / (std::string("wnd-") + hl::PetWindow::kClassName + ".sock")).string();
}

/// What the URL handler did with a URL: its exit status (-1 when it did not exit), what it said on its error
/// output and how long it took.
struct UrlHandlerRun
{
    int status = -1;
    std::string said;
    std::chrono::milliseconds took{0};
};

/// Runs the URL handler as the desktop starts it and reads what it says.
UrlHandlerRun RunUrlHandlerHeard(AssembledClient& client, const std::string& url)
{
    int said[2];
    if (::pipe2(said, O_CLOEXEC) != 0)
        return {};
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2(said[1], STDERR_FILENO);
        ::setenv("TUMBLEKIN_RUNTIME_DIR", client.RuntimeDir().c_str(), 1);
        const std::string program = (client.Binaries() / "tumblekin-url").string();
        ::execl(program.c_str(), program.c_str(), url.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(said[1]);
    UrlHandlerRun run;
    char buffer[512];
    for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;)
        run.said.append(buffer, static_cast<std::size_t>(n));
    ::close(said[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A pet killed outright leaves its window's socket file behind. The URL handler, started for a link afterwards,
// says at once that the pet is not running: the file refuses the connection, as only a file whose owner is gone
// does.
TEST(HearthlingOutsideDoorsTest, AKilledPetIsToldNotRunningAtOnce)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    const std::string probe = "PROBE command before the kill arrived";
    client.AddScript("zz_killed.lua", "function event_before(dog)\n  print('" + probe +
                                          "')\n"
                                          "  io.stdout:flush()\nend\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    const UrlHandlerRun delivered = RunUrlHandlerHeard(client, "tumblekin://event/before/x");
    EXPECT_EQ(delivered.status, 0) << delivered.said;
    ASSERT_TRUE(client.WaitForLog(probe, 20000)) << client.Log();

    client.Signal(SIGKILL);
    ASSERT_TRUE(client.WaitForExit(10000).ended);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(PetSocket(client))))
        << "the killed pet left no socket file behind";
    const UrlHandlerRun told = RunUrlHandlerHeard(client, "tumblekin://doaction/id=97&open=1");
    EXPECT_EQ(told.status, 1);
    EXPECT_EQ(told.said, "tumblekin-url: the pet is not running\n");
    EXPECT_LT(told.took, std::chrono::milliseconds(3000)) << "the handler kept trying a pet that is gone";
}

/// What stands at the pet window's socket name in the runtime folder before the pet starts.
struct Occupant
{
    const char* name;
    /// Whether the pet may take the name: all but a folder that holds something.
    bool taken;
};

class HearthlingOccupiedSocketNameTest : public testing::TestWithParam<Occupant>
{
};

// What another time left at the pet window's socket name (a plain file, an empty folder, a link that leads
// nowhere) makes way for the pet's socket: the URL handler's command reaches the pet. A folder that holds
// something is not the pet's to empty: the pet shows, and its terminal says why commands cannot reach it.
TEST_P(HearthlingOccupiedSocketNameTest, ThePetTakesTheNameOrSaysWhyCommandsCannotReachIt)
{
    const Occupant& occupant = GetParam();
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    const std::string probe = "PROBE command through the socket name arrived";
    client.AddScript("zz_occupied.lua",
                     "function event_occupied(dog)\n  print('" + probe + "')\n  io.stdout:flush()\nend\n");
    std::filesystem::create_directories(client.RuntimeDir());
    const std::filesystem::path name = PetSocket(client);
    const std::string kind = occupant.name;
    if (kind == "file")
        std::ofstream(name) << "left over";
    else if (kind == "folder")
        std::filesystem::create_directory(name);
    else if (kind == "dangling link")
        std::filesystem::create_symlink(client.WorkDir() / "gone.sock", name);
    else
    {
        std::filesystem::create_directory(name);
        std::ofstream(name / "kept") << "kept";
    }
    ASSERT_TRUE(client.Start());
    if (!occupant.taken)
    {
        EXPECT_TRUE(client.WaitForLog("URL commands cannot reach the pet", 60000)) << client.Log();
        EXPECT_TRUE(std::filesystem::exists(name / "kept")) << "the folder was emptied";
        client.Signal(SIGTERM);
        EXPECT_TRUE(client.WaitForExit(kExitWaitMs).ended) << client.Log();
        return;
    }
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    const UrlHandlerRun delivered = RunUrlHandlerHeard(client, "tumblekin://event/occupied/x");
    EXPECT_EQ(delivered.status, 0) << delivered.said;
    EXPECT_TRUE(client.WaitForLog(probe, 20000)) << client.Log();
    EXPECT_EQ(client.CountInLog("URL commands cannot reach the pet"), 0) << client.Log();
    ExpectCleanClose(client);
}

INSTANTIATE_TEST_SUITE_P(Occupants, HearthlingOccupiedSocketNameTest,
                         testing::Values(Occupant{"file", true}, Occupant{"folder", true},
                                         Occupant{"dangling link", true}, Occupant{"folder with a file", false}),
                         [](const testing::TestParamInfo<Occupant>& info)
                         {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

class HearthlingCrowdedSocketTest : public testing::TestWithParam<bool>
{
};

// 64 programs' connections held open, idle or stopped half-way through a frame, do not keep the URL handler's
// command from the pet: it arrives while they are still open (but the one that makes room for it), and the
// handler says it was delivered. A command they kept out could only come after the pet closed them for their
// silence (two seconds after they connected); a command that comes that late, seen with them closed, is told as
// held up. A pet that could not run for those two seconds (a busy machine) closes them before it sees any
// command too, so such a round is tried again: only a command held up in every round fails.
TEST_P(HearthlingCrowdedSocketTest, IdleConnectionsDoNotShutTheUrlHandlerOut)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    const std::string probe = "PROBE door command arrived";
    client.AddScript("zz_doors.lua", "function event_doors(dog)\n  print('" + probe +
                                         "')\n"
                                         "  io.stdout:flush()\nend\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    const std::string socket =
        (client.RuntimeDir() / (std::string("wnd-") + hl::PetWindow::kClassName + ".sock")).string();
    constexpr int kRounds = 3;
    std::string rounds;
    bool letIn = false;
    for (int round = 0; round < kRounds && !letIn; ++round)
    {
        const int before = client.CountInLog(probe);
        Clock::time_point start;
        const std::vector<int> holders = HoldConnections(socket, GetParam(), 64, start);
        ASSERT_EQ(holders.size(), 64u);
        const pid_t handler = StartUrlHandler(client, "tumblekin://event/doors/x");
        // The holders and the log are looked at in one loop: holders seen closed by the look that saw the
        // command were closed before it came, or as it came. One holder makes room for the handler's connection
        // at once: the pet takes 64 at most.
        std::optional<Clock::time_point> firstClosed;
        int status = -1;
        bool handlerDone = false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(start + std::chrono::seconds(20) - Clock::now());
        const bool arrived = hltest::WaitFor(
            [&]
            {
                const bool came = client.CountInLog(probe) > before;
                if (!firstClosed &&
                    std::count_if(holders.begin(), holders.end(), [](int fd) { return ClosedByPeer(fd); }) > 1)
                    firstClosed = Clock::now();
                if (!handlerDone && ::waitpid(handler, &status, WNOHANG) == handler)
                    handlerDone = true;
                return came;
            },
            static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count())), 10);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        for (int fd : holders)
            ::close(fd);
        if (!handlerDone)
            ::waitpid(handler, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the handler did not deliver";
        ASSERT_TRUE(arrived) << "the command did not come within 20 s\n" << client.Log();
        letIn = !(took >= 2000 && firstClosed);
        rounds += "round " + std::to_string(round + 1) + ": the command came after " + std::to_string(took) + " ms" +
                  (firstClosed
                       ? ", holders were closed after " +
                             std::to_string(
                                 std::chrono::duration_cast<std::chrono::milliseconds>(*firstClosed - start).count()) +
                             " ms"
                       : ", the holders still open") +
                  "\n";
    }
    EXPECT_TRUE(letIn) << "the idle connections held the command up until the pet closed them\n" << rounds;
    std::cout << rounds;
    ExpectCleanClose(client);
}

INSTANTIATE_TEST_SUITE_P(Peers, HearthlingCrowdedSocketTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "HalfSent" : "Idle"); });

/// A connected stream socket to path (blocking, each send and receive bounded by timeoutMs), or -1.
int ConnectBounded(const std::string& path, int timeoutMs)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

/// Runs `loop` in a child process of its own until killed.
template <typename Loop> pid_t InChild(Loop loop)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    loop();
    ::_exit(0);
}

void KillAll(std::vector<pid_t>& pids)
{
    for (pid_t pid : pids)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pids.clear();
}

// Three programs connecting to the pet window's socket and hanging up, without a pause, do not shut the URL
// handler out: it delivers each of ten commands, says so, and the pet runs every one.
TEST(HearthlingOutsideDoorsTest, ConnectFloodsDoNotShutTheUrlHandlerOut)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_flood.lua", "function event_flood(dog)\n  print('PROBE flood command arrived')\n"
                                     "  io.stdout:flush()\nend\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    const std::string socket = PetSocket(client);
    std::vector<pid_t> flooders;
    for (int i = 0; i < 3; ++i)
        flooders.push_back(InChild(
            [&socket]
            {
                for (;;)
                    ::close(ConnectBounded(socket, 1000));
            }));
    constexpr int kCommands = 10;
    int delivered = 0;
    for (int i = 0; i < kCommands; ++i)
        delivered += RunUrlHandler(client, "tumblekin://event/flood/x") == 0 ? 1 : 0;
    const bool arrived = client.WaitForCount("PROBE flood command arrived", kCommands, 20000);
    KillAll(flooders);
    EXPECT_EQ(delivered, kCommands) << "the handler gave up on some commands";
    EXPECT_TRUE(arrived) << client.CountInLog("PROBE flood command arrived") << " of " << kCommands
                         << " commands arrived\n"
                         << client.Log().substr(0, 4000);
    ExpectCleanClose(client);
}

/// Milliseconds until the pet window answers a SendMessage of WM_NULL; -1 without an answer in ten seconds.
long PingMs(const std::string& socket)
{
    const auto start = Clock::now();
    const int fd = ConnectBounded(socket, 10000);
    if (fd < 0)
        return -1;
    const std::vector<std::uint8_t> frame = hl::EncodeWindowMessage({WM_NULL, 0, 0, {}}, true);
    std::uint8_t reply[8];
    const bool answered = ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()) &&
                          ::recv(fd, reply, sizeof reply, MSG_WAITALL) == static_cast<ssize_t>(sizeof reply);
    ::close(fd);
    return answered ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() : -1;
}

/// The client's resident memory once it has stopped changing (the start-up takes some tens of megabytes in its
/// first seconds on screen): within a megabyte over two seconds. -1 when it did not settle in 30 seconds.
long SettledResidentKb(const AssembledClient& client)
{
    std::vector<long> samples;
    const bool settled = hltest::WaitFor(
        [&]
        {
            samples.push_back(client.ResidentKb());
            if (samples.size() < 8)
                return false;
            const auto [low, high] = std::minmax_element(samples.end() - 8, samples.end());
            return *high - *low < 1024;
        },
        30000, 250);
    return settled ? samples.back() : -1;
}

/// `count` pings of each of two pet windows, taking turns (which one goes first alternates), each 50 ms after the
/// last answer, so that both meet the same moments of a busy machine; the first one left unanswered ends them.
std::pair<std::vector<long>, std::vector<long>> PingsSideBySide(const std::string& first, const std::string& second,
                                                                int count)
{
    std::pair<std::vector<long>, std::vector<long>> ms;
    for (int i = 0; i < count; ++i)
    {
        std::vector<long>* order[2] = {&ms.first, &ms.second};
        if (i % 2 == 1)
            std::swap(order[0], order[1]);
        for (std::vector<long>* pings : order)
        {
            pings->push_back(PingMs(pings == &ms.first ? first : second));
            if (pings->back() < 0)
                return ms;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ms;
}

/// The times pings took (-1 unanswered), in order of length.
class Pings
{
public:
    explicit Pings(std::vector<long> ms) : sorted_(std::move(ms)) { std::sort(sorted_.begin(), sorted_.end()); }
    bool Unanswered() const { return sorted_.empty() || sorted_.front() < 0; }
    /// The time within which this share of the pings was answered (0.5 the median, 1 the slowest).
    long Share(double share) const
    {
        return sorted_[std::min(sorted_.size() - 1, static_cast<std::size_t>(share * sorted_.size()))];
    }
    std::string All() const
    {
        std::string all;
        for (long ms : sorted_)
            all += std::to_string(ms) + " ";
        return all;
    }

private:
    std::vector<long> sorted_;
};

/// Programs writing whole frames to the pet window's socket as fast as it takes them, each on one connection or
/// on as many as the pet keeps open for one program.
struct BulkFlood
{
    const char* name;
    int programs;
    int connections; ///< of each program
    bool statistics; ///< URL commands that append a statistics line, else frames the window ignores
};

/// What the flood's programs did, counted across their processes.
struct FloodCounts
{
    std::atomic<long> bytes{0};
    std::atomic<long> reconnects{0};
};

/// Writes `block` (whole frames) over and over on `count` connections to the pet window's socket, never waiting
/// for one of them while another takes more. A connection the pet hung up on is counted and made again, so
/// that the flood goes on either way.
void WriteFlood(const std::string& socket, const std::vector<std::uint8_t>& block, int count, FloodCounts& counts)
{
    const auto connect = [&]
    {
        const int fd = ConnectBounded(socket, 60000);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        return fd;
    };
    struct Writer
    {
        int fd = -1;
        std::size_t offset = 0; ///< into the block: a send may take part of a frame
    };
    std::vector<Writer> writers(static_cast<std::size_t>(count));
    for (Writer& w : writers)
        w.fd = connect();
    std::vector<pollfd> fds(writers.size());
    for (;;)
    {
        for (std::size_t i = 0; i < writers.size(); ++i)
            fds[i] = {writers[i].fd, POLLOUT, 0};
        ::poll(fds.data(), fds.size(), 1000);
        for (Writer& w : writers)
        {
            for (;;)
            {
                const ssize_t n = ::send(w.fd, block.data() + w.offset, block.size() - w.offset, MSG_NOSIGNAL);
                if (n > 0)
                {
                    counts.bytes += n;
                    w.offset = (w.offset + static_cast<std::size_t>(n)) % block.size();
                    continue;
                }
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    break;
                ::close(w.fd);
                w = Writer{connect(), 0};
                ++counts.reconnects;
                break;
            }
        }
    }
}

class HearthlingBulkFloodTest : public testing::TestWithParam<BulkFlood>
{
};

// Frames streamed in bulk neither slow the pet's answers nor keep its memory, and the pet takes them rather than
// hanging up: during the flood a ping is answered about as soon as one of a second pet beside it without the
// flood, no program is cut off for sending whole frames, and after it the client's memory is back where it was.
TEST_P(HearthlingBulkFloodTest, BulkFramesKeepThePetQuickAndGiveItsMemoryBack)
{
    // A ping is answered in the frame after it arrived, with or without the flood: the typical ping of the flood,
    // and the one that nine in ten are quicker than, are held to twice those of the calm pet and a frame more.
    // Each connection of a flood holds what its socket buffers, some hundreds of kilobytes, thousands of frames:
    // a pet that took all of it in one turn would stretch its turns on many connections and pile up what it
    // read, and even one writer would hold a ping in every few for hundreds of milliseconds while the median
    // stays low. On a busy machine a single frame of the pet's own can take a few hundred milliseconds, so the
    // slowest ping may take up to a second; a flood that holds the pet's loop keeps a ping waiting for seconds.
    // How quick a pet can answer depends on how busy the machine is, which changes from second to second beside
    // other programs: the calm pet, on the same display, is pinged in turn with the flooded one, so that both
    // meet the same moments. (A calm measured before the flood, some seconds earlier, came out at 57 ms for nine
    // in ten against 188 ms during the flood at a load of 25 to 30 on eight processors.)
    constexpr long kFrameMs = 40;
    constexpr long kSlowestPingMs = 1000;
    constexpr long kMemoryBoundKb = 10 * 1024;
    // The share nine in ten are quicker than rests on the eighth slowest of 80 pings of each pet: on a busy
    // machine the second or third slowest of some twenty came out a few frames either way from run to run.
    constexpr int kPings = 80;
    const BulkFlood flood = GetParam();
    AssembledClient client, calmPet;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(calmPet.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(calmPet.WaitForWindow()) << calmPet.Log();
    const std::string socket = PetSocket(client);
    const std::string calmSocket = PetSocket(calmPet);
    ASSERT_GE(PingMs(socket), 0) << client.Log();
    ASSERT_GE(PingMs(calmSocket), 0) << calmPet.Log();
    const long before = SettledResidentKb(client);
    ASSERT_GT(before, 0) << "the client's memory did not settle after its start";

    std::vector<std::uint8_t> block;
    std::vector<std::uint8_t> frame =
        flood.statistics
            ? hl::EncodeWindowMessage(
                  {WM_COPYDATA, 0, 0, hl::UrlPayload::build("tumblekin://doaction/id=21&text=bulk statistics line")},
                  false)
            : hl::EncodeWindowMessage({WM_NULL, 0, 0, {}}, false);
    while (block.size() + frame.size() <= 64 * 1024)
        block.insert(block.end(), frame.begin(), frame.end());
    void* shared = ::mmap(nullptr, sizeof(FloodCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    FloodCounts& counts = *new (shared) FloodCounts;
    std::vector<pid_t> programs;
    for (int i = 0; i < flood.programs; ++i)
        programs.push_back(InChild([&] { WriteFlood(socket, block, flood.connections, counts); }));
    const auto [pings, calm] = PingsSideBySide(socket, calmSocket, kPings);
    KillAll(programs);
    const long written = counts.bytes;
    const long reconnects = counts.reconnects;
    ::munmap(shared, sizeof(FloodCounts));
    const Pings without(calm), with(pings);
    ASSERT_FALSE(without.Unanswered()) << "a ping of the calm pet went unanswered: " << without.All();
    EXPECT_EQ(reconnects, 0) << "the pet hung up on programs that sent nothing but whole frames";
    EXPECT_FALSE(with.Unanswered()) << "a ping went unanswered: " << with.All();
    for (const double share : {0.5, 0.9})
        EXPECT_LE(with.Share(share), 2 * without.Share(share) + kFrameMs)
            << "share " << share << " of the pings (ms) during the flood: " << with.All()
            << "; of the calm pet: " << without.All();
    EXPECT_LE(with.Share(1.0), kSlowestPingMs) << "pings (ms): " << with.All();

    // The memory the flood took is given back once the pet has dealt with what it read.
    long after = client.ResidentKb();
    hltest::WaitFor([&] { return (after = client.ResidentKb()) <= before + kMemoryBoundKb; }, 10000, 100);
    EXPECT_LE(after, before + kMemoryBoundKb) << "resident " << before << " kB before, " << after << " kB after";
    std::printf("bulk flood %s: %ld kB written; resident %ld kB before, %ld kB after; pings (ms): %s; of the calm "
                "pet: %s\n",
                flood.name, written / 1024, before, after, with.All().c_str(), without.All().c_str());
    ExpectCleanClose(client);
    ExpectCleanClose(calmPet);
}

INSTANTIATE_TEST_SUITE_P(Floods, HearthlingBulkFloodTest,
                         testing::Values(BulkFlood{"OnePeer", 1, 1, false}, BulkFlood{"SixStatisticsPeers", 6, 1, true},
                                         BulkFlood{"SevenPeersOnEightConnectionsEach", 7, 8, false}),
                         [](const testing::TestParamInfo<BulkFlood>& info) { return std::string(info.param.name); });

// A page streaming statistics lines cannot fill the disk: the log stays within its megabyte and ends with the
// newest line.
TEST(HearthlingOutsideDoorsTest, StreamedStatisticsLinesStayWithinTheLogsBound)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    const std::string filler(900, 'x');
    constexpr int kLines = 1500; // about 1.4 MB
    for (int i = 0; i < kLines; ++i)
        ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=21&text=stat" + std::to_string(i) + "-" + filler));
    const std::filesystem::path log = client.Binaries() / "statistics.log";
    const std::string last = "stat" + std::to_string(kLines - 1) + "-";
    std::string text;
    hltest::WaitFor(
        [&]
        {
            std::ifstream in(log);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return text.find(last) != std::string::npos;
        },
        20000, 100);
    ASSERT_NE(text.find(last), std::string::npos) << "the last line never arrived";
    EXPECT_LE(text.size(), 1024u * 1024u);
    EXPECT_EQ(text.rfind(last + filler + "\n"), text.size() - last.size() - filler.size() - 1);
    EXPECT_EQ(text.rfind("stat", 0), 0u) << "the log must start with a whole line";
    ExpectCleanClose(client);
}
// The pet server's "protocal" command with the system's own link reaches the client's own command handler:
// the script event it names runs, while a link of any other scheme is refused.
TEST(HearthlingOutsideDoorsTest, ServersProtocalCommandRunsTheSystemsOwnLinks)
{
    AssembledPetServer server;
    AssembledClient::Options options;
    options.server = &server;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_own_link.lua", "function event_ownlink(dog)\n  print('PROBE own link ran')\n"
                                        "  io.stdout:flush()\nend\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    server.Server().PushCommand("protocal", " file:///etc/passwd tumblekin://event/ownlink/x ");
    EXPECT_TRUE(client.WaitForLog("PROBE own link ran", 20000)) << client.Log();
    EXPECT_TRUE(client.WaitForLog("protocal: refused to open file:///etc/passwd", 5000)) << client.Log();
    ExpectCleanClose(client);
}
} // namespace

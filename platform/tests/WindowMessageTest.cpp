#include "platform/WindowMessage.h"
#include "platform/PetWindowNames.h"

#include "platform/PlatformError.h"
#include "platform/RuntimeDir.h"
#include "platform/UniqueFd.h"
#include "platform/UnixSocket.h"
#include "platform/tests/TempRuntimeDir.h"
#include "testsupport/Wait.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using hl::WindowMessage;
using hl::WindowMessageEndpoint;

namespace
{
const char* const kClass = hl::PetWindow::kClassName;

hl::UniqueFd rawConnect(const std::string& path)
{
    hl::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
        return hl::UniqueFd();
    return fd;
}

class WindowMessageTest : public ::testing::Test
{
protected:
    std::string socketPath() const { return tmp.runtime() + "/wnd-" + kClass + ".sock"; }

    hl::test::TempRuntimeDir tmp;
    std::vector<WindowMessage> received;
    WindowMessageEndpoint::Handler recorder = [this](const WindowMessage& m)
    {
        received.push_back(m);
        return LRESULT(0);
    };
};
} // namespace

TEST_F(WindowMessageTest, FrameLayoutIsLittleEndian)
{
    WindowMessage m{0x0111, 20001, -2, {0xAB}};
    const std::vector<std::uint8_t> frame = hl::EncodeWindowMessage(m, false);
    const std::vector<std::uint8_t> expected = {0x11, 0x01, 0,    0,    0, 0, 0,    0,    0x21, 0x4E,
                                                0,    0,    0,    0,    0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0,    0,    0xAB};
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(hl::EncodeWindowMessage(m, true)[4], hl::kWindowMessageWantsReply);
}

TEST_F(WindowMessageTest, PostedMessagesArriveInOrderOnPoll)
{
    WindowMessageEndpoint endpoint(kClass);
    EXPECT_EQ(endpoint.poll(recorder), 0) << "poll must return at once when nothing came";

    std::vector<std::uint8_t> big(hl::kMaxWindowMessageData, 0x5A);
    ASSERT_TRUE(hl::PostWindowMessage(kClass, {WM_COMMAND, hl::PetWindow::kBringBackCommand, 0, {}}));
    std::thread bigSender([&] { EXPECT_TRUE(hl::PostWindowMessage(kClass, {WM_COPYDATA, 7, 9, big})); });
    const bool both = hltest::WaitFor(
        [&]
        {
            endpoint.waitAndPoll(recorder, 100);
            return received.size() >= 2;
        },
        10000, 0);
    bigSender.join(); // a post that is not read gives up after its own time
    ASSERT_TRUE(both) << received.size() << " of 2 messages arrived";
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_COMMAND);
    EXPECT_EQ(received[0].wParam, hl::PetWindow::kBringBackCommand);
    EXPECT_EQ(received[1].message, WM_COPYDATA);
    EXPECT_EQ(received[1].lParam, 9);
    EXPECT_EQ(received[1].data, big);
}

// Every post the listening queue took before the endpoint polled arrives, in order, even past the number
// of connections the endpoint reads at once; a post the full queue refuses reports failure.
TEST_F(WindowMessageTest, PostsBeyondTheConnectionBoundWaitAndArrive)
{
    WindowMessageEndpoint endpoint(kClass);
    int posted = 0;
    while (posted < 500 && hl::PostWindowMessage(kClass, {WM_MOUSEMOVE, 0, posted, {}}))
        ++posted;
    ASSERT_GT(posted, 64) << "the queue should take more posts than are read at once";
    hltest::WaitFor(
        [&]
        {
            endpoint.waitAndPoll(recorder, 200);
            return received.size() >= static_cast<std::size_t>(posted);
        },
        10000, 0);
    ASSERT_EQ(received.size(), static_cast<std::size_t>(posted));
    for (int i = 0; i < posted; ++i)
        EXPECT_EQ(received[static_cast<std::size_t>(i)].lParam, i);
}

TEST_F(WindowMessageTest, SendGetsTheHandlerResult)
{
    WindowMessageEndpoint endpoint(kClass);
    std::atomic<bool> done{false};
    std::thread owner(
        [&]
        {
            while (!done)
                endpoint.waitAndPoll([](const WindowMessage& m) { return LRESULT(m.lParam * 2); }, 50);
        });
    EXPECT_EQ(hl::SendWindowMessage(kClass, {hl::PetWindow::kCloseRequest, 0, 21, {}}), std::optional<LRESULT>(42));
    EXPECT_EQ(hl::SendWindowMessage(kClass, {WM_USER, 0, -4, {}}), std::optional<LRESULT>(-8));
    done = true;
    owner.join();
}

TEST_F(WindowMessageTest, NobodyListening)
{
    EXPECT_FALSE(hl::FindWindowByClass(kClass));
    EXPECT_FALSE(hl::PostWindowMessage(kClass, {WM_CLOSE, 0, 0, {}}));
    EXPECT_FALSE(hl::SendWindowMessage(kClass, {WM_CLOSE, 0, 0, {}}, 200).has_value());
    {
        WindowMessageEndpoint endpoint(kClass);
        EXPECT_TRUE(hl::FindWindowByClass(kClass));
        EXPECT_FALSE(hl::FindWindowByClass("SomeOtherClass"));
    }
    EXPECT_FALSE(hl::FindWindowByClass(kClass));
}

TEST_F(WindowMessageTest, SendTimesOutWhenTheOwnerDoesNotPoll)
{
    WindowMessageEndpoint endpoint(kClass);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(hl::SendWindowMessage(kClass, {WM_USER, 0, 0, {}}, 300).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(WindowMessageTest, StaleSocketIsReplacedLiveOneIsNot)
{
    {
        // A socket file whose owner died without removing it.
        hl::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        hl::RuntimeDirectory();
        std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketPath().c_str());
        ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    }
    WindowMessageEndpoint endpoint(kClass);
    EXPECT_TRUE(hl::FindWindowByClass(kClass));
    EXPECT_THROW(WindowMessageEndpoint second(kClass), hl::PlatformError);
    EXPECT_TRUE(hl::PostWindowMessage(kClass, {WM_NULL, 0, 0, {}}));
    EXPECT_EQ(endpoint.waitAndPoll(recorder, 2000), 1);
    // The window's socket is the one file left: the names the sockets listened under before they took it are gone.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.runtime()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"wnd-" + std::string(kClass) + ".sock"});
}

TEST_F(WindowMessageTest, OversizeFrameIsRefusedAndTheConnectionClosed)
{
    WindowMessageEndpoint endpoint(kClass);
    EXPECT_FALSE(
        hl::PostWindowMessage(kClass, {WM_COPYDATA, 0, 0, std::vector<std::uint8_t>(hl::kMaxWindowMessageData + 1)}));

    hl::UniqueFd raw = rawConnect(socketPath());
    ASSERT_TRUE(raw);
    WindowMessage header{WM_COPYDATA, 0, 0, {}};
    std::vector<std::uint8_t> frame = hl::EncodeWindowMessage(header, true);
    const std::uint32_t tooLong = hl::kMaxWindowMessageData + 1;
    for (int i = 0; i < 4; ++i)
        frame[24 + i] = static_cast<std::uint8_t>(tooLong >> (8 * i));
    ASSERT_EQ(::send(raw.get(), frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    endpoint.waitAndPoll(recorder, 300);
    EXPECT_TRUE(received.empty());
    char byte;
    EXPECT_EQ(::recv(raw.get(), &byte, 1, 0), 0) << "the endpoint must hang up on the oversize frame";
}

TEST_F(WindowMessageTest, FrameSplitOverSeveralReadsIsDeliveredOnce)
{
    WindowMessageEndpoint endpoint(kClass);
    hl::UniqueFd raw = rawConnect(socketPath());
    ASSERT_TRUE(raw);
    const std::vector<std::uint8_t> frame = hl::EncodeWindowMessage({WM_COPYDATA, 1, 2, {'h', 'i'}}, false);
    ASSERT_EQ(::send(raw.get(), frame.data(), 10, MSG_NOSIGNAL), 10);
    EXPECT_EQ(endpoint.waitAndPoll(recorder, 100), 0);
    ASSERT_EQ(::send(raw.get(), frame.data() + 10, frame.size() - 10, MSG_NOSIGNAL),
              static_cast<ssize_t>(frame.size() - 10));
    EXPECT_EQ(endpoint.waitAndPoll(recorder, 2000), 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data, (std::vector<std::uint8_t>{'h', 'i'}));
}

TEST_F(WindowMessageTest, PeerOfAnotherUserIsClosedUnread)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    WindowMessageEndpoint endpoint(kClass);
    // Open the way for the other user so that only the endpoint's own check stands.
    ::chmod(tmp.base().c_str(), 0711);
    ::chmod(tmp.runtime().c_str(), 0711);
    ::chmod(socketPath().c_str(), 0777);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        hl::UniqueFd raw = rawConnect(socketPath());
        if (!raw)
            ::_exit(4);
        const std::vector<std::uint8_t> frame = hl::EncodeWindowMessage({WM_CLOSE, 0, 0, {}}, false);
        (void)!::send(raw.get(), frame.data(), frame.size(), MSG_NOSIGNAL);
        const timeval limit{3, 0};
        ::setsockopt(raw.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        char byte;
        // Closed with our frame unread: end of stream or a reset, never a wait until the time limit.
        const ssize_t n = ::recv(raw.get(), &byte, 1, 0);
        ::_exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 5);
    }
    for (int i = 0; i < 10; ++i)
        endpoint.waitAndPoll(recorder, 100);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's connection must be connected and then closed";
}

// A socket in the window's place that another user listens on is no window of ours: every way of posting
// finds no window there, and the patient one says so at once.
TEST_F(WindowMessageTest, WindowOfAnotherUserIsNotPostedTo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    hl::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    hl::RuntimeDirectory();
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketPath().c_str());
    ASSERT_EQ(::bind(socket.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // The listening end's credentials are those of whoever called listen.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(socket.get(), 4) != 0)
            ::_exit(3);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_FALSE(hl::FindWindowByClass(kClass));
    EXPECT_FALSE(hl::PostWindowMessage(kClass, {WM_CLOSE, 0, 0, {}}));
    EXPECT_FALSE(hl::SendWindowMessage(kClass, {WM_CLOSE, 0, 0, {}}, 500).has_value());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(hl::PostWindowMessagePatiently(kClass, {WM_CLOSE, 0, 0, {}}, 3000), hl::PatientPost::NoWindow);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(WindowMessageTest, HandlerThatPollsAgainSeesEachMessageOnce)
{
    WindowMessageEndpoint endpoint(kClass);
    for (WPARAM i = 0; i < 3; ++i)
        ASSERT_TRUE(hl::PostWindowMessage(kClass, {WM_USER, i, 0, {}}));
    std::vector<WPARAM> order;
    std::function<LRESULT(const WindowMessage&)> nested = [&](const WindowMessage& m)
    {
        order.push_back(m.wParam);
        if (m.wParam == 0)
            endpoint.poll(nested); // a modal loop inside the handler
        return LRESULT(0);
    };
    hltest::WaitFor(
        [&]
        {
            endpoint.waitAndPoll(nested, 100);
            return order.size() >= 3;
        },
        3000, 0);
    EXPECT_EQ(order, (std::vector<WPARAM>{0, 1, 2}));
}

namespace
{
/// How the connections that might shut a poster out are held: by one program or by one program each, and
/// whether each has sent nothing or stopped half-way through a frame.
struct Crowd
{
    const char* name;
    int connections;
    bool onePeer;
    bool halfSent;
};

class WindowMessageCrowdTest : public WindowMessageTest, public ::testing::WithParamInterface<Crowd>
{
protected:
    ~WindowMessageCrowdTest() override
    {
        for (pid_t pid : holders)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    /// Opens `count` connections that are held until the test ends, in this process or in a child each; whether
    /// all were open in time. Each connection that is idle longer than the endpoint's idle time is closed, which
    /// makes room as well: the children are made first and connect together once all of them wait, so that
    /// every connection is open before the first can be closed for its idleness. How long they took is told.
    bool HoldAll(int count, bool inChildren, bool halfSent)
    {
        // Made before the forks: a child only makes system calls, as other threads run here.
        const std::string path = socketPath();
        const auto connect = [&path, halfSent, this]
        {
            hl::UniqueFd raw = rawConnect(path);
            if (raw && halfSent)
                (void)!::send(raw.get(), frame.data(), 10, MSG_NOSIGNAL);
            return raw;
        };
        if (!inChildren)
        {
            for (int i = 0; i < count; ++i)
                held.push_back(connect());
            return std::all_of(held.begin(), held.end(), [](const hl::UniqueFd& fd) { return bool(fd); });
        }
        int gate[2], ready[2];
        if (::pipe(gate) != 0 || ::pipe2(ready, O_NONBLOCK) != 0)
            return false;
        for (int i = 0; i < count; ++i)
        {
            const pid_t pid = ::fork();
            if (pid < 0)
                break;
            if (pid == 0)
            {
                char byte;
                ::close(gate[1]);
                // The gate opens when the last writer closes it.
                (void)!::read(gate[0], &byte, 1);
                hl::UniqueFd raw = connect();
                if (raw)
                    (void)!::write(ready[1], "x", 1);
                ::pause();
                ::_exit(0);
            }
            holders.push_back(pid);
        }
        ::close(gate[0]);
        const auto open = std::chrono::steady_clock::now();
        ::close(gate[1]);
        int connected = 0;
        hltest::WaitFor(
            [&]
            {
                char bytes[256];
                for (ssize_t n; (n = ::read(ready[0], bytes, sizeof bytes)) > 0;)
                    connected += static_cast<int>(n);
                return connected >= count;
            },
            20000, 5);
        ::close(ready[0]);
        ::close(ready[1]);
        std::printf("%d of %d holders connected in %lld ms\n", connected, count,
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - open)
                            .count()));
        return connected == count && static_cast<int>(holders.size()) == count;
    }

    const std::vector<std::uint8_t> frame = hl::EncodeWindowMessage({WM_COPYDATA, 0, 0, {'x'}}, false);
    std::vector<pid_t> holders;
    std::vector<hl::UniqueFd> held;
};
} // namespace

// Connections that stay open without a whole frame never keep another program's message waiting: it arrives
// within a second however many there are, from one program or from many.
TEST_P(WindowMessageCrowdTest, ACrowdOfSlowPeersDoesNotHoldUpAPost)
{
    const Crowd crowd = GetParam();
    WindowMessageEndpoint endpoint(kClass);
    std::atomic<bool> done{false};
    std::atomic<int> arrived{0};
    std::thread owner(
        [&]
        {
            while (!done)
                endpoint.waitAndPoll(
                    [&](const WindowMessage& m)
                    {
                        if (m.message == WM_USER)
                            ++arrived;
                        return LRESULT(0);
                    },
                    20);
        });
    // The owner reads as the holders connect: a full listening queue would hold a connect of this process.
    // Every holder has connected before the post comes.
    ASSERT_TRUE(HoldAll(crowd.connections, !crowd.onePeer, crowd.halfSent));
    const auto start = std::chrono::steady_clock::now();
    const bool posted = hl::PostWindowMessage(kClass, {WM_USER, 0, 0, {}});
    hltest::WaitFor([&] { return arrived != 0; }, 3000, 5);
    const auto took = std::chrono::steady_clock::now() - start;
    done = true;
    owner.join();
    EXPECT_TRUE(posted) << "the post found the socket full";
    EXPECT_EQ(arrived, 1);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1000) << "ms until the post arrived";
}

INSTANTIATE_TEST_SUITE_P(Crowds, WindowMessageCrowdTest,
                         ::testing::Values(Crowd{"OneProgramIdle64", 64, true, false},
                                           Crowd{"OneProgramHalfSent64", 64, true, true},
                                           Crowd{"OneProgramIdle129", 129, true, false},
                                           Crowd{"ManyProgramsIdle64", 64, false, false},
                                           Crowd{"ManyProgramsHalfSent129", 129, false, true}),
                         [](const ::testing::TestParamInfo<Crowd>& info) { return std::string(info.param.name); });

// A frame stopped half-way is given up after a short while: the peer sees its connection closed.
TEST_F(WindowMessageTest, HalfSentFrameIsGivenUp)
{
    WindowMessageEndpoint endpoint(kClass);
    hl::UniqueFd raw = rawConnect(socketPath());
    ASSERT_TRUE(raw);
    const std::vector<std::uint8_t> frame = hl::EncodeWindowMessage({WM_COPYDATA, 1, 2, {'h', 'i'}}, false);
    ASSERT_EQ(::send(raw.get(), frame.data(), 10, MSG_NOSIGNAL), 10);
    const auto start = std::chrono::steady_clock::now();
    const bool closed = hltest::WaitFor(
        [&]
        {
            endpoint.waitAndPoll(recorder, 100);
            char byte;
            return ::recv(raw.get(), &byte, 1, MSG_DONTWAIT) == 0;
        },
        6000, 0);
    EXPECT_TRUE(closed) << "the half-sent frame kept its connection";
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "given up too soon";
    EXPECT_TRUE(received.empty());
}

// One connection streaming frames without a pause hands over a bounded share in each turn: a message of another
// program arrives in the first turn all the same, and every streamed frame still arrives, in order, also those
// still waiting when the stream ended.
TEST_F(WindowMessageTest, AStreamingPeerHandsOverABoundedShareEachTurn)
{
    WindowMessageEndpoint endpoint(kClass);
    hl::UniqueFd raw = rawConnect(socketPath());
    ASSERT_TRUE(raw);
    constexpr int kStreamed = 2000; // about 56 KB: the socket holds them all before the endpoint reads any
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < kStreamed; ++i)
    {
        const std::vector<std::uint8_t> frame = hl::EncodeWindowMessage({WM_MOUSEMOVE, 0, i, {}}, false);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    ASSERT_EQ(::send(raw.get(), stream.data(), stream.size(), MSG_NOSIGNAL), static_cast<ssize_t>(stream.size()));
    raw.reset();
    ASSERT_TRUE(hl::PostWindowMessage(kClass, {WM_USER, 0, -1, {}}));

    const int firstTurn = endpoint.poll(recorder);
    EXPECT_LE(firstTurn, 64) << "one connection took the whole turn";
    EXPECT_TRUE(
        std::any_of(received.begin(), received.end(), [](const WindowMessage& m) { return m.message == WM_USER; }))
        << "the other program's message waited behind the stream";

    std::vector<LPARAM> streamed;
    hltest::WaitFor(
        [&]
        {
            endpoint.waitAndPoll(recorder, 100);
            streamed.clear();
            for (const WindowMessage& m : received)
                if (m.message == WM_MOUSEMOVE)
                    streamed.push_back(m.lParam);
            return streamed.size() >= kStreamed;
        },
        50000, 0);
    ASSERT_EQ(streamed.size(), static_cast<std::size_t>(kStreamed));
    for (int i = 0; i < kStreamed; ++i)
        ASSERT_EQ(streamed[static_cast<std::size_t>(i)], i);
}

// The patient post of a program with nothing else to do (the URL handler): a window whose queue is full gets the
// message once it takes connections again, and a post it never takes ends within the time limit; no socket at all,
// or a socket file whose owner is gone (it refuses), is no window, known at once.
TEST_F(WindowMessageTest, PatientPostWaitsForABusyWindowAndNoLongerThanItsLimit)
{
    const auto timed = [](int limitMs)
    {
        const auto start = std::chrono::steady_clock::now();
        const hl::PatientPost outcome = hl::PostWindowMessagePatiently(kClass, {WM_USER, 0, 7, {}}, limitMs);
        return std::make_pair(outcome, std::chrono::steady_clock::now() - start);
    };
    auto [none, noneTook] = timed(3000);
    EXPECT_EQ(none, hl::PatientPost::NoWindow);
    EXPECT_LT(noneTook, std::chrono::seconds(1)) << "no socket at all is known at once";

    // The socket file of a window whose owner was killed: bound once, listening no more.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    hl::RuntimeDirectory();
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketPath().c_str());
    {
        hl::UniqueFd owner(::socket(AF_UNIX, SOCK_STREAM, 0));
        ASSERT_EQ(::bind(owner.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ASSERT_EQ(::listen(owner.get(), 4), 0);
    }
    auto [stale, staleTook] = timed(3000);
    EXPECT_EQ(stale, hl::PatientPost::NoWindow);
    EXPECT_LT(staleTook, std::chrono::seconds(1)) << "a socket file whose owner is gone was tried until the limit";
    ::unlink(socketPath().c_str());

    // A queue filled by connections the window has not yet taken: the post waits for room.
    WindowMessageEndpoint endpoint(kClass);
    std::vector<hl::UniqueFd> crowd;
    for (int i = 0; i < 1000; ++i)
    {
        hl::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
        if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            break;
        crowd.push_back(std::move(fd));
    }
    ASSERT_FALSE(hl::PostWindowMessage(kClass, {WM_USER, 0, 8, {}})) << "the queue should be full";
    auto [full, fullTook] = timed(500);
    EXPECT_EQ(full, hl::PatientPost::TimedOut);
    EXPECT_GE(fullTook, std::chrono::milliseconds(400)) << "a full queue was given up at once";
    EXPECT_LT(fullTook, std::chrono::seconds(3));
    std::atomic<hl::PatientPost> late{hl::PatientPost::TimedOut};
    std::thread waiting([&] { late = timed(5000).first; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    crowd.clear();
    hltest::WaitFor(
        [&]
        {
            endpoint.waitAndPoll(recorder, 100);
            return !received.empty();
        },
        5000, 0);
    waiting.join();
    EXPECT_EQ(late, hl::PatientPost::Delivered);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].lParam, 7);
}

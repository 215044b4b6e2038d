#include "platform/UnixSocket.h"

#include "platform/PetWindowNames.h"
#include "platform/PlatformError.h"
#include "platform/RuntimeDir.h"
#include "platform/WindowMessage.h"
#include "platform/tests/TempRuntimeDir.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using hl::WindowMessage;
using hl::WindowMessageEndpoint;

namespace
{
const char* const kClass = hl::PetWindow::kClassName;

/// A blocking connection to path; the connect's errno (0 when it was accepted into the queue).
int ConnectError(const std::string& path)
{
    hl::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    return ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 ? 0 : errno;
}

/// A socket file whose owner is gone, at path.
void LeaveStaleSocket(const std::string& path)
{
    hl::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
}

class UnixSocketTest : public ::testing::Test
{
protected:
    std::string SocketPath() const { return hl::RuntimeDirectory() + "/wnd-" + kClass + ".sock"; }

    /// Whether a message posted to the window arrives at the endpoint.
    bool TakesAMessage(WindowMessageEndpoint& endpoint)
    {
        int got = 0;
        const auto count = [&](const WindowMessage& m)
        {
            got += m.message == WM_USER;
            return LRESULT(0);
        };
        return hl::PostWindowMessage(kClass, {WM_USER, 0, 0, {}}) && endpoint.waitAndPoll(count, 5000) == 1 && got == 1;
    }

    hl::test::TempRuntimeDir tmp;
};

/// What a pet of another time may have left at the window socket's name.
enum class Leftover
{
    PlainFile,
    EmptyFolder,
    DanglingLink,
    LinkToAStaleSocket,
};

class UnixSocketLeftoverTest : public UnixSocketTest, public ::testing::WithParamInterface<Leftover>
{
};

// Whatever lies at the socket's name without a live owner makes way for the window's socket, which then takes
// messages: the runtime folder is the user's own, and nothing there but the window may use that name.
TEST_P(UnixSocketLeftoverTest, MakesWayForTheWindowsSocket)
{
    const std::string path = SocketPath();
    switch (GetParam())
    {
    case Leftover::PlainFile:
        std::ofstream(path) << "left over";
        break;
    case Leftover::EmptyFolder:
        ASSERT_TRUE(std::filesystem::create_directory(path));
        break;
    case Leftover::DanglingLink:
        std::filesystem::create_symlink(tmp.base() + "/gone.sock", path);
        break;
    case Leftover::LinkToAStaleSocket:
        ASSERT_NO_FATAL_FAILURE(LeaveStaleSocket(tmp.base() + "/stale.sock"));
        std::filesystem::create_symlink(tmp.base() + "/stale.sock", path);
        break;
    }
    std::unique_ptr<WindowMessageEndpoint> endpoint;
    ASSERT_NO_THROW(endpoint = std::make_unique<WindowMessageEndpoint>(kClass));
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode)) << "the name is not the window's socket";
    EXPECT_TRUE(TakesAMessage(*endpoint));
}

std::string LeftoverName(const ::testing::TestParamInfo<Leftover>& info)
{
    static const char* const kNames[] = {"PlainFile", "EmptyFolder", "DanglingLink", "LinkToAStaleSocket"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Leftovers, UnixSocketLeftoverTest,
                         ::testing::Values(Leftover::PlainFile, Leftover::EmptyFolder, Leftover::DanglingLink,
                                           Leftover::LinkToAStaleSocket),
                         LeftoverName);

// A folder that holds something is not the window's to empty: the bind fails and says what stands in the way,
// and what the folder holds stays.
TEST_F(UnixSocketTest, AFolderThatHoldsSomethingIsKeptAndNamed)
{
    const std::string path = SocketPath();
    ASSERT_TRUE(std::filesystem::create_directory(path));
    std::ofstream(path + "/kept") << "kept";
    try
    {
        WindowMessageEndpoint endpoint(kClass);
        ADD_FAILURE() << "bound over a folder that holds a file";
    }
    catch (const hl::PlatformError& e)
    {
        EXPECT_NE(std::string(e.what()).find("folder"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::exists(path + "/kept"));
}

// A link to the live socket of another running window is that window's: it stays, and so does its owner.
TEST_F(UnixSocketTest, ALinkToALiveSocketIsNotRemoved)
{
    ino_t inode = 0;
    const std::string live = hl::RuntimeDirectory() + "/live.sock";
    const hl::UniqueFd owner = hl::UnixSocket::bindOwned(SOCK_STREAM, live, inode);
    const std::string path = SocketPath();
    std::filesystem::create_symlink(live, path);
    EXPECT_THROW(WindowMessageEndpoint endpoint(kClass), hl::PlatformError);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ConnectError(live), 0);
}

// The socket's file appears only once the socket accepts connections: a program that finds the file and is
// refused takes the window for gone (the URL handler says the pet is not running). Watchers try to connect all the
// time the window's socket is made, each until it finds the file, round after round: every first connection must
// be taken.
TEST_F(UnixSocketTest, TheFileAppearsOnlyOnceTheSocketAccepts)
{
    const std::string path = SocketPath();
    constexpr int kRounds = 500;
    constexpr int kWatchers = 2;
    int refused = 0;
    int lastError = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        std::atomic<bool> stop{false};
        int errors[kWatchers] = {};
        std::atomic<int> found{0};
        std::vector<std::thread> watchers;
        for (int w = 0; w < kWatchers; ++w)
            watchers.emplace_back(
                [&, w]
                {
                    int error;
                    while ((error = ConnectError(path)) == ENOENT && !stop)
                    {
                    }
                    errors[w] = error;
                    if (error != ENOENT)
                        ++found;
                });
        {
            WindowMessageEndpoint endpoint(kClass);
            // The watchers look before the endpoint goes: its file refuses connections once its socket closed.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (found < kWatchers && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            stop = true;
            for (std::thread& watcher : watchers)
                watcher.join();
        }
        ASSERT_EQ(found, kWatchers) << "the watchers never found the socket's file";
        for (const int error : errors)
            if (error != 0)
            {
                ++refused;
                lastError = error;
            }
    }
    EXPECT_EQ(refused, 0) << refused << " of " << kRounds * kWatchers
                          << " connections made as the file appeared failed (" << std::strerror(lastError) << ")";
}
} // namespace

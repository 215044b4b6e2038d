#include "patchwarden/Relaunch.h"

#include "patchwarden/CommandLine.h"
#include "testsupport/TempFolder.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(RelaunchTest, CopiesItselfAndStartsTheCopyWithAnInheritedPidfd)
{
    hltest::TempFolder dir;
    dir.Write("program", "#!/bin/sh\n");
    dir.Write("update.dat", "hidden copy of an earlier run");
    hl::RecordingProcessStarter starter;
    ASSERT_TRUE(hl::Relaunch::RelaunchFromCopy(dir / "program", dir.Path(), {"-direct", "x y"}, starter));
    EXPECT_EQ(dir.Read("update.dat"), "#!/bin/sh\n");
    struct stat info
    {
    };
    ASSERT_EQ(::stat((dir / "update.dat").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);

    ASSERT_EQ(starter.calls.size(), 1u);
    const auto& call = starter.calls[0];
    EXPECT_EQ(call.program, dir / "update.dat");
    EXPECT_EQ(call.workDir, dir.Path());
    ASSERT_EQ(call.args.size(), 5u);
    EXPECT_GT(std::stoi(call.args[0]), 2);
    EXPECT_EQ(call.args[1], dir / "program");
    EXPECT_EQ(call.args[2], "-direct");
    EXPECT_EQ(call.args[3], "x y");
    EXPECT_EQ(call.args[4], hl::CommandLine::kRelaunchMarker);
    // The second stage sees the handle and path first, then the user's arguments, which the client gets.
    const hl::CommandLine second = hl::CommandLine::Parse(call.args);
    EXPECT_EQ(second.run, hl::CommandLine::Run::SecondStage);
    EXPECT_TRUE(second.direct);
    EXPECT_EQ(hl::Relaunch::UserArguments(second.passThrough), (std::vector<std::string>{"-direct", "x y"}));
}

TEST(RelaunchTest, WaitForParentWaitsForTheProcessBehindThePidfd)
{
    // The child lives until the test closes its end of the pipe.
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(release[1]);
        char byte = 0;
        while (::read(release[0], &byte, 1) < 0 && errno == EINTR)
        {
        }
        ::_exit(0);
    }
    ::close(release[0]);
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    ASSERT_GE(pidfd, 0);
    std::atomic<bool> returned{false};
    std::thread waiter(
        [&]
        {
            hl::Relaunch::WaitForParent(pidfd);
            returned = true;
        });
    // While the child lives the wait goes on; once it ended, the wait ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    siginfo_t info{};
    EXPECT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT), 0);
    EXPECT_EQ(info.si_pid, 0) << "the child ended early";
    EXPECT_FALSE(returned) << "returned while the process behind the pidfd still runs";
    ::close(release[1]);
    waiter.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(::fcntl(pidfd, F_GETFD), -1); // closed
    ::waitpid(child, nullptr, 0);
}

TEST(RelaunchTest, WaitForParentReturnsAtOnceForNoPidfd)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // None of these is a pidfd: the wait returns without waiting for anything, also not for the pipe, which
    // stays empty until after the calls (a poll on it would not end before the write below).
    std::promise<void> done;
    std::future<void> calls = done.get_future();
    std::thread caller(
        [&]
        {
            for (int fd : {-1, 0, 2, pipeFds[0], 999})
                hl::Relaunch::WaitForParent(fd);
            done.set_value();
        });
    const bool returned = calls.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "waited on a descriptor that is no pidfd";
    EXPECT_EQ(::write(pipeFds[1], "x", 1), 1); // lets a wrong wait on the pipe end
    caller.join();
    EXPECT_NE(::fcntl(pipeFds[0], F_GETFD), -1); // not ours to close
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_EQ(hl::Relaunch::ParentHandle({"12", "/p"}), 12);
    EXPECT_EQ(hl::Relaunch::ParentHandle({"x"}), -1);
    EXPECT_EQ(hl::Relaunch::ParentHandle({}), -1);
}

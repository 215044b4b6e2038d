// The processes below a process and the threads of one, as /proc lists them.
#include "ui/browser/ProcessTree.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
bool Holds(const std::vector<pid_t>& list, pid_t pid)
{
    return std::find(list.begin(), list.end(), pid) != list.end();
}

TEST(ProcessTreeTest, FindsChildrenAndGrandchildrenAndEveryThread)
{
    // A child that starts a grandchild and tells its pid through a pipe; both wait to be ended.
    int ends[2];
    // The pipe carries the grandchild's pid back, since only the child's fork returned it.
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Child and parent both put the child at the head of its own process group, so the group
    // exists whichever runs first. The grandchild, forked after that, joins it, and kill(-child)
    // ends both together.
    if (child == 0)
    {
        ::setpgid(0, 0);
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            for (;;)
                ::pause();
        (void)!::write(ends[1], &grandchild, sizeof grandchild);
        for (;;)
            ::pause();
    }
    ::setpgid(child, child);
    ::close(ends[1]);
    pid_t grandchild = 0;
    ASSERT_EQ(::read(ends[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild));
    ::close(ends[0]);

    std::atomic<pid_t> threadId{0};
    std::atomic<bool> stop{false};
    std::thread other(
        [&]
        {
            // SYS_gettid yields the kernel's id of this thread, the number that Threads() is
            // checked for; std::thread's own id is no such number.
            threadId = static_cast<pid_t>(::syscall(SYS_gettid));
            while (!stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    EXPECT_TRUE(hltest::WaitFor([&] { return threadId != 0; }, 10000, 1)) << "the other thread never ran";

    // Both lists are read while every process and thread still lives.
    const std::vector<pid_t> below = ProcessTree::Below(::getpid());
    const std::vector<pid_t> threads = ProcessTree::Threads(::getpid());
    stop = true;
    other.join();
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    EXPECT_TRUE(Holds(below, child));
    EXPECT_TRUE(Holds(below, grandchild));
    // Below lists descendants only, while Threads includes the main thread, whose id is the pid.
    EXPECT_FALSE(Holds(below, ::getpid()));
    EXPECT_TRUE(Holds(threads, ::getpid()));
    EXPECT_TRUE(Holds(threads, threadId));
    // The child was killed and reaped by waitpid, so it has no threads left to list.
    EXPECT_EQ(ProcessTree::Threads(child), std::vector<pid_t>{}) << "a process that is gone has threads";
}
} // namespace

// The engine's processes are held ten steps of nice below the host, and never raised.
#include "ui/browser/host/EnginePriority.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/// A child that waits to be ended, at the given nice value.
pid_t Child(int niceness)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setpriority(PRIO_PROCESS, 0, niceness);
        for (;;)
            ::pause();
    }
    return child;
}

TEST(EnginePriorityTest, LowersTheProcessesBelowTheHostAndRaisesNone)
{
    const int own = ::getpriority(PRIO_PROCESS, 0);
    const int held = std::min(19, own + EnginePriority::kLower);
    const pid_t level = Child(own);
    const pid_t lowest = Child(19);
    ASSERT_GT(level, 0);
    ASSERT_GT(lowest, 0);
    // The lowest one has set its own priority before the look.
    hltest::WaitFor([&] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(lowest)) == 19; }, 1000, 1);
    EnginePriority priority;
    priority.Check();
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(level)), held);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(lowest)), 19);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), own) << "the host itself was lowered";
    for (const pid_t child : {level, lowest})
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}
} // namespace

/*
 * Tests NamedMutex, a per-name lock whose file lives in the runtime folder. result() tells whether
 * the constructor took the lock (Created), found it already held (AlreadyExisted) or could not use
 * the name (Failed). The lock is held until close(), until the object is destroyed or until the
 * owning process ends. A program started while the lock is held must not keep it, and an empty
 * name or one containing a slash is refused.
 */
#include "platform/NamedMutex.h"

#include "platform/ProcessStarter.h"
#include "platform/tests/TempRuntimeDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using hl::NamedMutex;

namespace
{
// A non-ASCII name checks that the lock file keeps the bytes of the name unchanged.
const char kName[] = "翻滚仔";

class NamedMutexTest : public ::testing::Test
{
protected:
    hl::test::TempRuntimeDir tmp;
};
} // namespace

TEST_F(NamedMutexTest, FirstHoldsSecondIsRefusedUntilClose)
{
    NamedMutex first(kName);
    EXPECT_EQ(first.result(), NamedMutex::Result::Created);
    struct stat st;
    // The lock file is named mutex-<name>.lock inside the runtime folder.
    EXPECT_EQ(::stat((tmp.runtime() + "/mutex-翻滚仔.lock").c_str(), &st), 0);

    {
        NamedMutex second(kName);
        EXPECT_EQ(second.result(), NamedMutex::Result::AlreadyExisted);
    }
    // Locks with different names do not get in each other's way.
    EXPECT_EQ(NamedMutex("other").result(), NamedMutex::Result::Created);

    first.close();
    NamedMutex third(kName);
    EXPECT_EQ(third.result(), NamedMutex::Result::Created);
}

TEST_F(NamedMutexTest, ReleasedWhenTheObjectGoes)
{
    {
        NamedMutex first(kName);
        ASSERT_EQ(first.result(), NamedMutex::Result::Created);
    }
    EXPECT_EQ(NamedMutex(kName).result(), NamedMutex::Result::Created);
}

TEST_F(NamedMutexTest, HeldByAnotherProcessUntilItExits)
{
    // Two pipes set the order of steps: the child reports whether it got the lock, then blocks
    // until the parent sends go before it exits.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        NamedMutex held(kName);
        const char state = held.result() == NamedMutex::Result::Created ? 'y' : 'n';
        (void)!::write(toParent[1], &state, 1);
        char go;
        (void)!::read(toChild[0], &go, 1);
        ::_exit(0); // no destructor runs: the process end alone must let go of the lock
    }
    char state = 0;
    ASSERT_EQ(::read(toParent[0], &state, 1), 1);
    EXPECT_EQ(state, 'y');
    // The parent probes while the child still holds the lock, so this refusal comes from another
    // process.
    EXPECT_EQ(NamedMutex(kName).result(), NamedMutex::Result::AlreadyExisted);

    (void)!::write(toChild[1], "g", 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // waitpid above makes sure the child is gone before this last probe.
    EXPECT_EQ(NamedMutex(kName).result(), NamedMutex::Result::Created);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

TEST_F(NamedMutexTest, AStartedProgramDoesNotInheritTheLock)
{
    NamedMutex held(kName);
    ASSERT_EQ(held.result(), NamedMutex::Result::Created);
    hl::PosixProcessStarter starter;
    // The sleeping child outlives the close below; if it had inherited the lock's descriptor, the
    // new lock would be refused.
    ASSERT_TRUE(starter.start("/bin/sleep", {"1"}, ""));
    held.close();
    EXPECT_EQ(NamedMutex(kName).result(), NamedMutex::Result::Created);
}

TEST_F(NamedMutexTest, UnusableNameFails)
{
    EXPECT_EQ(NamedMutex("a/b").result(), NamedMutex::Result::Failed);
    EXPECT_EQ(NamedMutex("").result(), NamedMutex::Result::Failed);
}

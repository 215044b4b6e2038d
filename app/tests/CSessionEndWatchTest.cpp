/*
 * Tests that SIGTERM becomes a session-end request. The first test checks that, after
 * InstallSignalHandler, one raised signal makes exactly one Poll post WM_QUERYENDSESSION through
 * the callback. The second forks a child whose main thread spins forever. The signal must still
 * end that child with a normal exit, after the backstop armed by ArmBackstop has written its
 * marker file.
 */
#include "app/frame/CSessionEndWatch.h"
#include "testsupport/Wait.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing::ElementsAre;

namespace
{
TEST(CSessionEndWatchTest, TerminationSignalBecomesOneQueryEndSession)
{
    std::vector<UINT> posted;
    CSessionEndWatch watch([&posted](UINT m, WPARAM, LPARAM) { posted.push_back(m); });
    CSessionEndWatch::InstallSignalHandler();
    // Poll returns true only on the call that finds a pending signal; the next call sees nothing.
    EXPECT_FALSE(watch.Poll());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(watch.Poll());
    EXPECT_FALSE(watch.Poll());
    EXPECT_THAT(posted, ElementsAre(WM_QUERYENDSESSION));
}
} // namespace

namespace
{
// The child's main thread is held where no frame ever comes back (a C loop, a lost lock): the signal still ends
// the process within a few seconds, after the last resort had its turn.
TEST(CSessionEndWatchTest, SignalEndsAProcessWhoseMainThreadIsHeld)
{
    char marker[] = "/tmp/session-end-XXXXXX";
    const int fd = mkstemp(marker);
    ASSERT_GE(fd, 0);
    close(fd);
    // mkstemp only reserves a unique name; removing the file means its later presence can come
    // only from the backstop.
    std::remove(marker);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CSessionEndWatch::InstallSignalHandler();
        const std::string path = marker;
        CSessionEndWatch::ArmBackstop([path] { std::ofstream(path) << "saved"; }, 500);
        (void)!write(ready[1], "r", 1);
        // The volatile counter keeps the loop from being optimised out, so the main thread never
        // returns to poll.
        for (volatile unsigned long spin = 0;; spin = spin + 1)
        {
        }
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    pid_t ended = 0;
    // waitpid with WNOHANG returns 0 while the child still runs, so waiting stops once it has
    // ended.
    hltest::WaitFor([&] { return (ended = waitpid(child, &status, WNOHANG)) != 0; }, 5000, 20);
    if (ended == 0)
    {
        // A child still alive is killed and reaped so the test never leaves it behind.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_EQ(ended, child) << "still running 5 s after SIGTERM";
    // A normal exit, not death by signal, shows the process ended itself.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    std::ifstream saved(marker);
    std::string text;
    saved >> text;
    EXPECT_EQ(text, "saved");
    std::remove(marker);
}
} // namespace

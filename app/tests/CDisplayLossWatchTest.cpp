#include "app/frame/CDisplayLossWatch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace
{
// Once the watch is installed, a write to a peer that is gone (the display's socket after the X server ended)
// fails with EPIPE and the process goes on to end the session itself; SIGPIPE would end it before any handler
// of the watch ran, with nothing saved.
TEST(CDisplayLossWatchTest, AWriteToAPeerThatIsGoneFailsAndTheProcessGoesOn)
{
    EXPECT_EXIT(
        {
            CDisplayLossWatch::Install({});
            int fds[2];
            if (::pipe(fds) != 0)
                std::_Exit(2);
            ::close(fds[0]);
            const char byte = 1;
            const bool failed = ::write(fds[1], &byte, 1) < 0 && errno == EPIPE;
            std::_Exit(failed ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace

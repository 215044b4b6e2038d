/*
 * Stops a child by sending SIGTERM and polling waitpid every 20 ms for up to graceMs, then sends
 * SIGKILL and reaps it with a blocking wait.
 */
#include "testsupport/EndChild.h"

#include "testsupport/Wait.h"

#include <csignal>
#include <sys/wait.h>

namespace hltest
{
void EndChild(pid_t child, int graceMs)
{
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    if (WaitFor([&] { return waitpid(child, nullptr, WNOHANG) != 0; }, graceMs, 20))
        return;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
} // namespace hltest

#include "testsupport/EndChild.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

namespace hltest
{
void EndChild(pid_t child, int graceMs)
{
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (waitpid(child, nullptr, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
} // namespace hltest

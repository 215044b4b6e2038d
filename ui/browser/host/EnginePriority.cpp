/*
 * Sets a target nice value once from the host's own, then every second raises to that target the
 * nice value of each thread of each process below the host; no thread is ever lowered.
 */
#include "ui/browser/host/EnginePriority.h"

#include "ui/browser/ProcessTree.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
constexpr int kPriorityCheckMs = 1000;
} // namespace

EnginePriority::EnginePriority()
{
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, 0);
    // Since -1 is a valid niceness, only errno shows a failed read, which counts as 0; a host at 0
    // gives 10, one at 15 is capped at 19.
    niceness_ = std::min(19, (own == -1 && errno != 0 ? 0 : own) + kLower);
    connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
    timer_.start(kPriorityCheckMs);
}

void EnginePriority::Check()
{
    for (const pid_t pid : ProcessTree::Below(::getpid()))
        // The nice value belongs to each thread.
        for (const pid_t tid : ProcessTree::Threads(pid))
        {
            errno = 0;
            const int now = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
            // A thread that cannot be read is skipped, as is one already at or above the target.
            if (!(now == -1 && errno != 0) && now < niceness_)
                ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceness_);
        }
}

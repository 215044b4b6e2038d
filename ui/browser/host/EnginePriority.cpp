#include "ui/browser/host/EnginePriority.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kCheckMs = 1000;

/// The threads of a process (its own id among them).
std::vector<pid_t> Threads(pid_t pid)
{
    std::vector<pid_t> threads;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* tasks = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(tasks))
            if (const pid_t tid = std::atoi(entry->d_name); tid > 0)
                threads.push_back(tid);
        ::closedir(tasks);
    }
    return threads;
}

/// The processes any thread of pid started.
std::vector<pid_t> Children(pid_t pid)
{
    std::vector<pid_t> children;
    for (const pid_t tid : Threads(pid))
    {
        std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/children");
        for (pid_t child = 0; list >> child;)
            children.push_back(child);
    }
    return children;
}
} // namespace

EnginePriority::EnginePriority()
{
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, 0);
    niceness_ = std::min(19, (own == -1 && errno != 0 ? 0 : own) + kLower);
    connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
    timer_.start(kCheckMs);
}

void EnginePriority::Check()
{
    std::vector<pid_t> below = Children(::getpid());
    while (!below.empty())
    {
        const pid_t pid = below.back();
        below.pop_back();
        // The nice value belongs to each thread.
        for (const pid_t tid : Threads(pid))
        {
            errno = 0;
            const int now = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
            if (!(now == -1 && errno != 0) && now < niceness_)
                ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceness_);
        }
        const std::vector<pid_t> next = Children(pid);
        below.insert(below.end(), next.begin(), next.end());
    }
}

#include "ui/browser/ProcessorTime.h"

#include "ui/browser/ProcessTree.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
/// The time the process's living threads have waited, ready to run, for a processor, from the scheduler's own
/// account (0 where the kernel keeps none).
double WaitedSeconds(long pid)
{
    unsigned long long waited = 0;
    for (const pid_t tid : ProcessTree::Threads(static_cast<pid_t>(pid)))
    {
        const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat";
        if (FILE* file = std::fopen(path.c_str(), "r"))
        {
            unsigned long long ran = 0, wait = 0;
            if (std::fscanf(file, "%llu %llu", &ran, &wait) == 2)
                waited += wait;
            std::fclose(file);
        }
    }
    return static_cast<double>(waited) / 1e9;
}
} // namespace

double ProcessorTime::RanSeconds(long pid)
{
    if (pid <= 0)
        return -1;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return -1;
    char text[1024];
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // The command name may hold spaces and parentheses: the fields are counted from after its last ')'.
    const char* rest = std::strrchr(text, ')');
    unsigned long long user = 0, system = 0;
    if (!rest || std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double ProcessorTime::WantedSeconds(long pid)
{
    const double ran = RanSeconds(pid);
    return ran < 0 ? -1 : ran + WaitedSeconds(pid);
}

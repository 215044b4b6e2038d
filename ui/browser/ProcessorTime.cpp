#include "ui/browser/ProcessorTime.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
/// Run and run-queue time in nanoseconds, from the scheduler's own account; false where the kernel keeps none.
bool ScheduledSeconds(long pid, double& seconds)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/schedstat", pid);
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    unsigned long long ran = 0, waited = 0;
    const bool read = std::fscanf(file, "%llu %llu", &ran, &waited) == 2;
    std::fclose(file);
    if (read)
        seconds = static_cast<double>(ran + waited) / 1e9;
    return read;
}

/// User and system time from /proc/<pid>/stat: the time it ran, without the time it waited.
bool RanSeconds(long pid, double& seconds)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    char text[1024];
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // The command name may hold spaces and parentheses: the fields are counted from after its last ')'.
    const char* rest = std::strrchr(text, ')');
    unsigned long long user = 0, system = 0;
    if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return false;
    seconds = static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    return true;
}
} // namespace

double ProcessorTime::WantedSeconds(long pid)
{
    if (pid <= 0)
        return -1;
    double seconds = 0;
    if (ScheduledSeconds(pid, seconds) || RanSeconds(pid, seconds))
        return seconds;
    return -1;
}

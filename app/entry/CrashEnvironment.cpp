/*
 * Gathers details about the process ahead of time into one static record: the folder and place
 * given by the caller, the program path and name, the user, the UTC offset, the processor count
 * and the mailslot socket path. The text goes into fixed-size buffers through CopyText. Current
 * returns that same record, so it holds real values only after Capture has run, and each Capture
 * overwrites it.
 */
#include "app/entry/CrashEnvironment.h"

#include "app/entry/CrashText.h"
#include "platform/Mailslot.h"
#include "platform/PlatformError.h"
#include "platform/RuntimeDir.h"

#include <ctime>
#include <pwd.h>
#include <unistd.h>

namespace
{
CrashEnvironment g_environment;

void ReadProgramPath(CrashEnvironment& env)
{
    // readlink does not end the text with a null byte; one byte is kept free for it. A failure or
    // an empty result gives "Unknown".
    const ssize_t n = ::readlink("/proc/self/exe", env.programPath, sizeof env.programPath - 1);
    if (n <= 0)
        CopyText(env.programPath, sizeof env.programPath, "Unknown");
    else
        env.programPath[n] = '\0';
    const std::string path = env.programPath;
    // The name is the text after the last slash, with its last extension removed. With no slash,
    // npos + 1 is 0, so the whole path is used. For example, "/opt/app/pet.bin" gives "pet".
    std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    CopyText(env.programName, sizeof env.programName, name.c_str());
}

void ReadSystemUser(CrashEnvironment& env)
{
    passwd entry{};
    passwd* found = nullptr;
    char scratch[4096];
    // The reentrant lookup uses a 4096-byte scratch buffer. An error, a missing entry or a missing
    // name gives "Unknown".
    if (::getpwuid_r(::geteuid(), &entry, scratch, sizeof scratch, &found) == 0 && found && found->pw_name)
        CopyText(env.systemUser, sizeof env.systemUser, found->pw_name);
    else
        CopyText(env.systemUser, sizeof env.systemUser, "Unknown");
}

long UtcOffset()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_gmtoff holds seconds east of UTC, for example 28800 at UTC+8.
    return local.tm_gmtoff;
}
} // namespace

void CrashEnvironment::Capture(const std::string& folder, const char* where)
{
    CrashEnvironment& env = g_environment;
    CopyText(env.folder, sizeof env.folder, folder.c_str());
    CopyText(env.where, sizeof env.where, where ? where : "");
    ReadProgramPath(env);
    ReadSystemUser(env);
    env.utcOffsetSeconds = UtcOffset();
    const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    // A failed or zero count from sysconf is recorded as one processor.
    env.processors = cpus > 0 ? cpus : 1;
    try
    {
        const std::string slot = hl::RuntimeFilePath("mailslot-", hl::kTumblekinMailslot, "");
        // A socket path that does not fit is left out rather than cut into another path.
        if (slot.size() < sizeof env.mailslotPath)
            CopyText(env.mailslotPath, sizeof env.mailslotPath, slot.c_str());
        else
            env.mailslotPath[0] = '\0';
    }
    catch (const hl::PlatformError&)
    {
        // When the runtime path cannot be worked out, the mailslot path is left empty.
        env.mailslotPath[0] = '\0';
    }
}

const CrashEnvironment& CrashEnvironment::Current()
{
    return g_environment;
}

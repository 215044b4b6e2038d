/*
 * Picks the per-user runtime folder from the environment, creates it when needed and checks that
 * it is a real folder owned by the effective user and closed to others. RuntimeFilePath builds
 * every socket and lock path through RuntimeDirectory, so these checks run again for each path.
 */
#include "platform/RuntimeDir.h"

#include "platform/PlatformError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace hl
{
namespace
{
std::string chosenDirectory()
{
    const char* own = std::getenv("TUMBLEKIN_RUNTIME_DIR");
    if (own && *own)
        return own;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg)
        return std::string(xdg) + "/tumblekin";
    return "/tmp/tumblekin-" + std::to_string(::geteuid());
}
} // namespace

std::string RuntimeDirectory()
{
    const std::string dir = chosenDirectory();
    // An existing folder (EEXIST) is accepted here and judged only by the checks that follow.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw PlatformError("cannot create the runtime folder " + dir + ": " + std::strerror(errno), errno);

    // lstat: a symbolic link planted in a shared /tmp must not redirect our sockets and locks.
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0)
        throw PlatformError("cannot inspect the runtime folder " + dir + ": " + std::strerror(errno), errno);
    if (!S_ISDIR(st.st_mode))
        throw PlatformError("the runtime folder " + dir + " is not a folder");
    if (st.st_uid != ::geteuid())
        throw PlatformError("the runtime folder " + dir + " belongs to another user");
    // Any group or other bit triggers chmod: mode 0755 gives 0755 & 077 = 055, so the folder
    // becomes 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        throw PlatformError("cannot restrict the runtime folder " + dir + ": " + std::strerror(errno), errno);
    return dir;
}

std::string RuntimeFilePath(const std::string& prefix, const std::string& name, const std::string& suffix)
{
    // For example ("mutex-", "a", ".lock") gives <runtime>/mutex-a.lock.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        throw PlatformError("unusable name for a runtime file: \"" + name + "\"");
    return RuntimeDirectory() + "/" + prefix + name + suffix;
}
} // namespace hl

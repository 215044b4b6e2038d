#include "platform/ProcessStarter.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace hl
{
namespace
{
bool isExecutable(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A bare program name is looked for where the child will run first (as the design's programs expect
// of "Patchwarden" in the install root), then on PATH, so that tools such as xdg-open are found.
std::string resolveProgram(const std::string& program, const std::string& workDir)
{
    if (program.find('/') != std::string::npos)
        return program;
    const std::string local = workDir.empty() ? program : workDir + "/" + program;
    if (isExecutable(local))
        return program;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size())
    {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (isExecutable(candidate))
            return candidate;
        start = end + 1;
    }
    return program;
}

// The attributes every child gets: no signal blocked and SIGPIPE back to its default, whatever the parent set.
class SpawnSetup
{
public:
    SpawnSetup()
    {
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_init(&actions_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};
} // namespace

bool PosixProcessStarter::start(const std::string& program, const std::vector<std::string>& args,
                                const std::string& workDir)
{
    if (program.empty())
        return false;
    const std::string path = resolveProgram(program, workDir);

    SpawnSetup setup;
    if (!workDir.empty() && posix_spawn_file_actions_addchdir_np(&setup.actions_, workDir.c_str()) != 0)
        return false;

    std::vector<std::string> argvText;
    argvText.reserve(args.size() + 1);
    argvText.push_back(program);
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // glibc's posix_spawn reports a failed chdir or exec in the child as its own result.
    if (posix_spawn(&pid, path.c_str(), &setup.actions_, &setup.attr_, argv.data(), environ) != 0)
        return false;

    // The caller never waits for its children; a small waiter keeps them from lingering as zombies.
    std::thread(
        [pid]
        {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    return true;
}
} // namespace hl

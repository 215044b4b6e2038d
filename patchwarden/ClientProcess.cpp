/*
 * Starts the client with posix_spawn and keeps its process id and exit status in atomics, so
 * another thread can poll whether it has ended. start spawns the process, resets the status,
 * stores the pid and writes it to the file named by the environment variable. Ended reaps the
 * child with a non-blocking waitpid and caches the decoded status, so later calls never wait
 * again.
 */
#include "patchwarden/ClientProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hl
{
bool ClientProcess::start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    // Clears the child's signal mask, so it does not inherit signals the launcher has blocked.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> text{program};
    text.insert(text.end(), args.begin(), args.end());
    // These pointers point into text, which must stay alive until posix_spawn has copied them.
    std::vector<char*> argv;
    for (std::string& a : text)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A failed chdir action short-circuits, so the spawn is never tried.
    const bool ok = (workDir.empty() || posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str()) == 0) &&
                    posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (!ok)
        return false;
    // The status is reset before the pid is published, so a thread that sees the new pid also sees
    // -1 and not the status of an earlier child.
    status_ = -1;
    pid_ = pid;
    WritePidFile(pid);
    return true;
}

void ClientProcess::WritePidFile(pid_t pid)
{
    const char* path = std::getenv(kPidFileVariable);
    if (!path || !*path)
        return;
    // Written whole under another name and renamed, so a reader never sees half a number.
    const std::string temporary = std::string(path) + ".new";
    if (std::FILE* out = std::fopen(temporary.c_str(), "w"))
    {
        const bool written = std::fprintf(out, "%d\n", static_cast<int>(pid)) > 0;
        if (std::fclose(out) == 0 && written && std::rename(temporary.c_str(), path) == 0)
            return;
        std::remove(temporary.c_str());
    }
}

std::optional<int> ClientProcess::Ended()
{
    const pid_t pid = pid_.load();
    if (pid <= 0)
        return std::nullopt;
    if (status_.load() < 0)
    {
        int status = 0;
        pid_t got = 0;
        // Retries only on EINTR; while the child runs, WNOHANG returns 0, and that gives an empty
        // result.
        while ((got = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR)
        {
        }
        if (got != pid)
            return std::nullopt;
        // For example, exit(3) caches 3, and death by signal 9 caches 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_.load();
}
} // namespace hl

/*
 * Finds every /proc process whose executable has the given file name and whose DISPLAY equals this
 * process's own. It attaches gdb in batch mode to each one to collect its threads' backtraces.
 * DisplayOf reads a process's environment block, and Run returns a shell command's whole output.
 * An unset DISPLAY, a missing gdb or no matching process each give a one-line message instead of
 * stacks.
 */
#include "testsupport/ProcessStacks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace hltest
{
namespace
{
constexpr int kFramesPerThread = 16;
constexpr int kDebuggerSeconds = 60;

std::string DisplayOf(const std::filesystem::path& process)
{
    std::ifstream in(process / "environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // environ entries are separated by NULs. Putting a NUL in front of both the key and the data
    // lets the first entry match, and stops a match inside another name such as XDISPLAY=.
    const std::string key = std::string(1, '\0') + "DISPLAY=";
    const std::string all = std::string(1, '\0') + environment;
    const std::size_t at = all.find(key);
    if (at == std::string::npos)
        return std::string();
    const std::size_t start = at + key.size();
    // When the last entry has no trailing NUL, find gives npos and substr takes the rest of the
    // string.
    return all.substr(start, all.find('\0', start) - start);
}

std::string Run(const std::string& command)
{
    // pclose closes the pipe and waits for the command when the pointer goes out of scope.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return "cannot run: " + command + "\n";
    std::string out;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;)
        out.append(chunk, n);
    return out;
}
} // namespace

std::string StacksOfProgramOnOurDisplay(const std::string& programName)
{
    const char* ours = std::getenv("DISPLAY");
    if (!ours)
        return "no display: no stacks\n";
    // command -v prints a path only when gdb is found, so empty output means it is not installed.
    if (Run("command -v gdb").empty())
        return "gdb is not installed: no stacks of " + programName + "\n";
    std::string stacks;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
        const std::string pid = entry.path().filename().string();
        // Skips /proc entries such as self or sys, which are not process ids.
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", error);
        // A link that cannot be read, such as another user's process, sets error and is skipped;
        // the next successful call clears error.
        if (error || exe.filename() != programName || DisplayOf(entry.path()) != ours)
            continue;
        stacks += "--- the stacks of " + programName + " (pid " + pid + ")\n";
        // timeout stops a debugger that hangs after 60 s, and grep keeps only thread headers and
        // frame lines, at most 16 frames per thread.
        stacks +=
            Run("timeout " + std::to_string(kDebuggerSeconds) + " gdb -batch -nx -p " + pid +
                " -ex 'thread apply all bt " + std::to_string(kFramesPerThread) + "' 2>&1 | grep -E '^(Thread|#)'");
    }
    return stacks.empty() ? "no " + programName + " runs on this display\n" : stacks;
}
} // namespace hltest

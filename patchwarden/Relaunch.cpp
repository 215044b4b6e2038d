/*
 * Starts a copy of the running program and lets that copy wait for the original to end.
 * RelaunchFromCopy writes the copy, opens a process handle on itself that the copy inherits, and
 * starts the copy with the handle number and its own path placed ahead of the user's arguments. In
 * the copy, ParentHandle and UserArguments take those leading arguments apart again, and
 * WaitForParent blocks on the handle until the first process has exited.
 */
#include "patchwarden/Relaunch.h"

#include "patchwarden/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace hl
{
namespace
{
bool CopyFile(const std::string& from, const std::string& to)
{
    // A copy from an earlier run may still be running: write beside it and rename over it.
    const std::string temporary = to + ".new";
    {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!in || !out)
            return false;
        out << in.rdbuf();
        if (!out.flush())
            return false;
    }
    // Mode 0755 makes the copy executable. The rename then puts it in place in one step, over any
    // older copy.
    if (::chmod(temporary.c_str(), 0755) != 0 || std::rename(temporary.c_str(), to.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool IsPidfd(int fd)
{
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("Pid:", 0) == 0)
            return true;
    return false;
}
} // namespace

std::string Relaunch::SelfPath()
{
    std::string buffer(4096, '\0');
    // readlink does not add a terminating zero, so only the returned length is kept, and one byte
    // of room is left unused.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? buffer.substr(0, static_cast<std::size_t>(length)) : std::string();
}

bool Relaunch::RelaunchFromCopy(const std::string& selfPath, const std::string& currentDir,
                                const std::vector<std::string>& passThrough, IProcessStarter& starter,
                                const std::string& copyDir)
{
    const std::string copy = (copyDir.empty() ? currentDir : copyDir) + "/" + kCopyName;
    if (!CopyFile(selfPath, copy))
        return false;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
    // Clearing the descriptor flags removes close-on-exec, so the handle stays open in the started
    // copy under the same number.
    if (pidfd >= 0)
        ::fcntl(pidfd, F_SETFD, 0); // the copy inherits it
    // Without a handle, "0" is passed in its place. WaitForParent then refuses it because it is
    // below 3.
    std::vector<std::string> args{std::to_string(pidfd >= 0 ? pidfd : 0), selfPath};
    args.insert(args.end(), passThrough.begin(), passThrough.end());
    args.push_back(CommandLine::kRelaunchMarker);
    const bool started = starter.start(copy, args, currentDir);
    if (pidfd >= 0)
        ::close(pidfd);
    return started;
}

void Relaunch::WaitForParent(int fd)
{
    if (fd < 3 || !IsPidfd(fd))
        return;
    pollfd entry{fd, POLLIN, 0};
    // A process handle becomes readable when its process exits. Waiting with no time-out resumes
    // after a signal interrupts it.
    while (::poll(&entry, 1, -1) < 0 && errno == EINTR)
    {
    }
    ::close(fd);
}

int Relaunch::ParentHandle(const std::vector<std::string>& passThrough)
{
    if (passThrough.empty())
        return -1;
    const std::string& text = passThrough.front();
    // Up to nine digits always fit in an int, so stoi cannot overflow here.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(text);
}

std::vector<std::string> Relaunch::UserArguments(const std::vector<std::string>& passThrough)
{
    // The first two entries are the handle number and the original program's path.
    if (passThrough.size() <= 2)
        return {};
    return {passThrough.begin() + 2, passThrough.end()};
}
} // namespace hl

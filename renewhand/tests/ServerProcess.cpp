/*
 * Starts a server process with its standard streams on pipes and collects its output on a reader
 * thread, picking the announced port out of that output. The destructor closes the input, ends the
 * child and joins the reader. Lines returns a copy taken under the mutex, because the reader
 * appends to the list concurrently.
 */
#include "renewhand/tests/ServerProcess.h"

#include "testsupport/EndChild.h"
#include "testsupport/Wait.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace renewhand::test
{
ServerProcess::ServerProcess(const std::vector<std::string>& argv, const std::string& portMarker)
{
    int in[2];
    int out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child; the duplicated descriptors 0, 1
    // and 2 do not carry the flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    // posix_spawn takes mutable char pointers, so argv is copied and the copy must outlive the
    // call. args[0] is used as a path and is not searched on PATH.
    std::vector<std::string> text = argv;
    std::vector<char*> args;
    for (std::string& a : text)
        args.push_back(a.data());
    args.push_back(nullptr);
    const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // With the child's ends closed here, the parent keeps only its own ends, so reads on the
    // output pipe can reach end of file once the child's side is gone.
    stdinFd_ = in[1];
    stdoutFd_ = out[0];
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    reader_ = std::thread([this] { ReadOutput(); });

    hltest::WaitFor(
        [&]
        {
            for (const std::string& line : Lines())
            {
                const std::size_t at = line.find(portMarker);
                if (at != std::string::npos)
                    port_ = std::atoi(line.c_str() + at + portMarker.size());
            }
            return port_ != 0;
        },
        20000);
    if (port_ == 0)
        throw std::runtime_error("the server did not announce its port: " + argv.back());
}

ServerProcess::~ServerProcess()
{
    ::close(stdinFd_);
    // The stand-in stops when its input closes; pyftpdlib needs a signal.
    hltest::EndChild(pid_, 2500);
    // The reader returns only when a read on the output pipe ends or fails, so this join waits for
    // the child's output to close.
    reader_.join();
    ::close(stdoutFd_);
}

std::vector<std::string> ServerProcess::Lines()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void ServerProcess::ReadOutput()
{
    std::string pending;
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(stdoutFd_, buffer, sizeof buffer);
        // End of file or a read error stops collection, and a final line without a newline is
        // never stored.
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        // Each complete line is stored without its newline; a partial line waits in pending for
        // the next read.
        while ((end = pending.find('\n')) != std::string::npos)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
}

std::vector<std::string> JumpLinkStandinArgs(const std::string& versionListFile)
{
    return {"/usr/bin/python3", HL_JUMPLINK_STANDIN, "--version-list", versionListFile, "--lifetime", "120"};
}

std::vector<std::string> FtpServerArgs(const std::string& folder)
{
    // timeout bounds the server's life whatever happens to the test.
    return {
        "/usr/bin/timeout", "120", "/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "0", "-d", folder};
}
} // namespace renewhand::test

#include "testsupport/XvfbServer.h"

#include "testsupport/EndChild.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace hltest
{
namespace
{
constexpr int kTries = 3;
constexpr int kStartWaitMs = 30000;
} // namespace

XvfbServer::XvfbServer(QSize screen, const std::vector<std::string>& extraArgs)
{
    const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    // Without -noreset the server resets whenever its last client leaves and turns away whoever connects
    // meanwhile: a program that asks the display something on a short connection of its own and then opens its
    // lasting one (the client does, before its toolkit starts) would fail at random.
    std::vector<std::string> args = {"-nolisten", "tcp", "-screen", "0", size, "-noreset"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    for (int i = 0; i < kTries && display_.empty(); ++i)
        StartOnce(args);
}

XvfbServer::~XvfbServer()
{
    End();
}

void XvfbServer::End()
{
    EndChild(pid_);
    pid_ = 0;
}

bool XvfbServer::StartOnce(const std::vector<std::string>& args)
{
    // The server writes its display number to the pipe once it takes connections.
    int numbers[2];
    if (::pipe2(numbers, O_CLOEXEC) != 0)
        return false;
    std::vector<const char*> argv = {"Xvfb", "-displayfd", "3"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, numbers[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv.data()), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(numbers[1]);
    std::string number;
    char c = 0;
    pollfd wait{numbers[0], POLLIN, 0};
    while (pid > 0 && ::poll(&wait, 1, kStartWaitMs) == 1 && ::read(numbers[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(numbers[0]);
    const std::string display = ":" + number;
    // A number said is not yet a display that takes us: the test's programs connect to it next.
    ::Display* connection = number.empty() ? nullptr : XOpenDisplay(display.c_str());
    if (connection == nullptr)
    {
        EndChild(pid);
        return false;
    }
    XCloseDisplay(connection);
    pid_ = pid;
    display_ = display;
    return true;
}
} // namespace hltest

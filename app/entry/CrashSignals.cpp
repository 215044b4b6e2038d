#include "app/entry/CrashSignals.h"

#include "app/entry/CrashBox.h"
#include "app/entry/CrashEnvironment.h"
#include "app/entry/CrashReport.h"
#include "app/entry/CrashReportWriter.h"
#include "app/entry/CrashText.h"
#include "platform/PetWindowNames.h"

#include <cerrno>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

/// Room to run the handler when the fault was a stack overflow.
alignas(16) char g_alternateStack[64 * 1024];
/// The program that shows the crash box; empty: none.
char g_boxProgram[PATH_MAX];

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void RestoreDefault(int signal)
{
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

bool CopyFile(const char* from, const char* to)
{
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    char chunk[4096];
    ssize_t n = 0;
    while (ok && ((n = ::read(in, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)))
        ok = n < 0 || WriteAll(out, chunk, static_cast<std::size_t>(n));
    ::close(in);
    if (out >= 0)
        ::close(out);
    return ok && n == 0;
}

void StartUpload(const char* installRoot, const char* copyName)
{
    char program[PATH_MAX];
    CopyText(program, sizeof program, installRoot);
    AppendText(program, sizeof program, "/Patchwarden");
    char file[PATH_MAX];
    CopyText(file, sizeof file, "Binaries/");
    AppendText(file, sizeof file, copyName);
    char post[] = "-post";
    char* argv[] = {program, post, file, nullptr};
    // _Fork runs no fork handlers, so a crash inside the allocator cannot deadlock the child.
    const pid_t child = ::_Fork();
    if (child == 0)
    {
        if (::chdir(installRoot) == 0)
            ::execve(program, argv, environ);
        ::_exit(127);
    }
}

/// The box in a process of its own, which keeps nothing of this one open but the console: a lock or a socket of the
/// failed client held on by the box would keep the next start from running.
void StartBox()
{
    if (!g_boxProgram[0])
        return;
    char argument[32];
    CopyText(argument, sizeof argument, CrashBox::kArgument);
    char* argv[] = {g_boxProgram, argument, nullptr};
    const pid_t child = ::_Fork();
    if (child == 0)
    {
        ::close_range(3, ~0U, 0);
        ::execve(g_boxProgram, argv, environ);
        ::_exit(127);
    }
}

void WriteOpened()
{
    const CrashEnvironment& env = CrashEnvironment::Current();
    if (!env.mailslotPath[0])
        return;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    CopyText(address.sun_path, sizeof address.sun_path, env.mailslotPath);
    ::sendto(fd, hl::kOpenedNotice, hl::kOpenedNoticeSize, MSG_DONTWAIT | MSG_NOSIGNAL,
             reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (TakeCrashReportTurn())
    {
        char failure[96];
        CopyText(failure, sizeof failure, "fatal signal ");
        AppendText(failure, sizeof failure, SignalName(signal));
        CrashEvent event;
        event.signal = signal;
        event.info = info;
        event.context = static_cast<const ucontext_t*>(context);
        event.failure = failure;
        if (CrashReportWriter::Write(event) && !DebuggerAttached())
            CrashSignals::HandOver();
    }
    // With the default action back, the signal ends the process as it would have: a fault repeats when the
    // handler returns, a sent signal is delivered again once the handler is left.
    RestoreDefault(signal);
    if (!info || info->si_code <= 0)
        ::raise(signal);
    errno = savedErrno;
}

void OnTerminate()
{
    char failure[1024];
    CopyText(failure, sizeof failure, "terminate called without an active exception");
    if (const std::exception_ptr current = std::current_exception())
    {
        CopyText(failure, sizeof failure, "uncaught exception");
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            AppendText(failure, sizeof failure, ": ");
            AppendText(failure, sizeof failure, e.what());
        }
        catch (...)
        {
        }
    }
    if (TakeCrashReportTurn())
    {
        ucontext_t here;
        ::getcontext(&here);
        CrashEvent event;
        event.context = &here;
        event.failure = failure;
        if (CrashReportWriter::Write(event) && !DebuggerAttached())
            CrashSignals::HandOver();
    }
    RestoreDefault(SIGABRT);
    std::abort();
}
} // namespace

void CrashSignals::Install(const std::string& folder, const char* where, const std::string& boxProgram)
{
    CrashEnvironment::Capture(folder, where);
    // A path that does not fit is left out rather than cut into another path.
    CopyText(g_boxProgram, sizeof g_boxProgram, boxProgram.size() < sizeof g_boxProgram ? boxProgram.c_str() : "");
    // The first backtrace loads the unwinder; done here so that the signal path never has to.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

void CrashSignals::HandOver()
{
    const CrashEnvironment& env = CrashEnvironment::Current();
    char installRoot[PATH_MAX];
    CopyText(installRoot, sizeof installRoot, env.folder);
    char* cut = nullptr;
    for (char* p = installRoot; *p; ++p)
        if (*p == '/')
            cut = p;
    if (cut)
        *cut = '\0';
    else
        installRoot[0] = '\0';

    char copyName[300];
    CopyText(copyName, sizeof copyName, " ");
    char user[256];
    CopyCrashUserName(user, sizeof user);
    AppendText(copyName, sizeof copyName, user);
    AppendText(copyName, sizeof copyName, ".dmp");

    char from[PATH_MAX];
    char to[PATH_MAX];
    CopyText(from, sizeof from, env.folder);
    AppendText(from, sizeof from, "/CRASH.DMP");
    CopyText(to, sizeof to, env.folder);
    AppendText(to, sizeof to, "/");
    AppendText(to, sizeof to, copyName);
    CopyFile(from, to);
    StartUpload(installRoot, copyName);
    StartBox();
    WriteOpened();
}

#include "app/frame/CSessionEndWatch.h"

#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace
{
// Lock-free, so the handler may set them.
std::atomic<bool> sessionEnding{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal flag must be lock-free");
// The write end of the backstop's pipe, -1 until it is armed.
std::atomic<int> backstopFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the backstop's descriptor must be lock-free");

void WakeBackstop()
{
    const int fd = backstopFd.load();
    if (fd >= 0)
    {
        const int saved = errno;
        const char byte = 1;
        (void)!::write(fd, &byte, 1);
        errno = saved;
    }
}

extern "C" void OnTerminate(int)
{
    sessionEnding.store(true);
    WakeBackstop();
}

// On the toolkit's thread: a modal box or a menu runs a loop of its own, inside a frame, so no frame polls the
// flag until it is closed. Closed as its Escape would close it.
void EndModalLoops()
{
    constexpr int kMaxNested = 16;
    for (int i = 0; i < kMaxNested; ++i)
    {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* modal = popup ? popup : QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void RunBackstop(int readFd, const std::function<void()>& lastResort, int graceMs)
{
    char byte = 0;
    while (::read(readFd, &byte, 1) != 1)
        if (errno != EINTR)
            return;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, EndModalLoops, Qt::QueuedConnection);
    std::this_thread::sleep_for(std::chrono::milliseconds(graceMs));
    // Still here: the main thread is held somewhere no frame comes back from.
    std::fprintf(stderr, "Hearthling: the session ends; the main thread did not end the process within %d ms\n",
                 graceMs);
    if (lastResort)
        lastResort();
    std::_Exit(1);
}
} // namespace

CSessionEndWatch::CSessionEndWatch(Poster post) : post_(std::move(post)) {}

void CSessionEndWatch::InstallSignalHandler()
{
    static const bool installed = []
    {
        struct sigaction action = {};
        action.sa_handler = OnTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        return sigaction(SIGTERM, &action, nullptr) == 0;
    }();
    (void)installed;
}

void CSessionEndWatch::ArmBackstop(std::function<void()> lastResort, int graceMs)
{
    static std::atomic<bool> armed{false};
    if (armed.exchange(true))
        return;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        std::perror("Hearthling: no backstop for the session's end");
        return;
    }
    // The reading end blocks; only the handler's end must never block.
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) & ~O_NONBLOCK);
    // The thread lives as long as the process and is never joined: it may have to end it.
    std::thread(RunBackstop, fds[0], std::move(lastResort), graceMs).detach();
    backstopFd.store(fds[1]);
}

void CSessionEndWatch::RaiseFlag()
{
    sessionEnding.store(true);
}

void CSessionEndWatch::TriggerBackstop()
{
    WakeBackstop();
}

void CSessionEndWatch::Update(const Ogre::FrameEvent&)
{
    Poll();
}

bool CSessionEndWatch::Poll()
{
    if (!sessionEnding.exchange(false))
        return false;
    if (post_)
        post_(WM_QUERYENDSESSION, 0, 0);
    return true;
}

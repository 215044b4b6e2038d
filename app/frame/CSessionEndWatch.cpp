#include "app/frame/CSessionEndWatch.h"

#include <atomic>
#include <csignal>

namespace
{
// Lock-free, so the handler may set it.
std::atomic<bool> sessionEnding{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal flag must be lock-free");

extern "C" void OnTerminate(int)
{
    sessionEnding.store(true);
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

void CSessionEndWatch::RaiseFlag()
{
    sessionEnding.store(true);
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

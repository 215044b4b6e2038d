#include "client/CLoginThread.h"

#include "app/net/CNetImpl.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/Services.h"

#include <algorithm>
#include <exception>

namespace
{
constexpr int kAlreadyLoggedIn = 2;
constexpr unsigned kPauseStepMs = 100;
} // namespace

CLoginThread::CLoginThread(CNetImpl& net, CMessageSystem& bus) : net_(net), bus_(bus) {}

CLoginThread::~CLoginThread()
{
    stopping_ = true;
    Wait();
}

bool CLoginThread::Start(const LoginRequest& request)
{
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (running_)
        return false;
    if (thread_.joinable())
        thread_.join();
    {
        std::lock_guard<std::mutex> outcomeLock(outcomeMutex_);
        outcome_.reset();
    }
    running_ = true;
    thread_ = std::thread(
        [this, request]
        {
            LoginOutcome outcome;
            // Nothing may escape a thread; a failure here is a login that did not happen, logged.
            try
            {
                outcome = Run(request);
            }
            catch (const std::exception& e)
            {
                bus_.Post(Msg::ConsoleLine, "%s%s", (std::string("login thread: ") + e.what()).c_str(), "light red");
                outcome.kind = LoginOutcome::Kind::Answered;
                outcome.result = -1000;
            }
            // Not running any more before the outcome shows: whoever takes it may start the next login at once
            // (Start joins this thread before it clears the outcome, so this one is never lost to it).
            running_ = false;
            std::lock_guard<std::mutex> outcomeLock(outcomeMutex_);
            outcome_ = outcome;
        });
    return true;
}

std::optional<LoginOutcome> CLoginThread::TakeOutcome()
{
    std::lock_guard<std::mutex> lock(outcomeMutex_);
    std::optional<LoginOutcome> taken;
    taken.swap(outcome_);
    return taken;
}

void CLoginThread::Wait()
{
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (thread_.joinable())
        thread_.join();
}

LoginOutcome CLoginThread::Run(const LoginRequest& request)
{
    LoginOutcome outcome;
    // A session that has logged in but has no pet record yet still shows state 0; connecting again
    // would tear it down. An account that logged in elsewhere has no session here any more: it may log in anew.
    const int state = net_.GetConnectionState();
    if ((state != CNetImpl::kNotLoggedIn && state != CNetImpl::kLoggedInElsewhere) || net_.IsLoggedIn())
        return outcome;
    if (!ConnectWithRetries(request))
    {
        if (!stopping_)
            outcome.kind = LoginOutcome::Kind::ConnectFailed;
        return outcome;
    }
    outcome.kind = LoginOutcome::Kind::Answered;
    outcome.password = request.password;
    outcome.result = net_.Login(request.user, outcome.password, request.typed);
    outcome.loggedIn = outcome.result != kAlreadyLoggedIn && net_.IsLoggedIn();
    return outcome;
}

bool CLoginThread::ConnectWithRetries(const LoginRequest& request)
{
    for (int attempt = 1;; ++attempt)
    {
        if (net_.Connect(request.server, request.port) == 0)
            return true;
        if (attempt == kConnectTries)
            return false;
        Pause(kRetryDelayMs);
        if (stopping_)
            return false;
    }
}

void CLoginThread::Pause(unsigned ms)
{
    hl::IClock& clock = *hl::Services::current().clock;
    for (unsigned slept = 0; slept < ms && !stopping_; slept += kPauseStepMs)
        clock.sleepMs(std::min(kPauseStepMs, ms - slept));
}

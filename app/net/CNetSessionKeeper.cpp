/*
 * Runs the pet server session from the frame loop. Watch first applies queued connection events,
 * then, only while logged in, clears the back-off and checks the silence since the last activity:
 * past the heartbeat limit the connection is marked lost, and after kQuestionAfterMs the server is
 * asked. Reconnect retries while the state is lost or logging in, with delay_ doubling as the
 * "retry under way" flag.
 */
#include "app/net/CNetSessionKeeper.h"

#include "app/CMessageSystem.h"
#include "app/net/CNetImpl.h"
#include "app/settings/CSystemSetting.h"
#include "platform/Services.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kLogMessage = 28;

bool Reconnecting(int state)
{
    return state == CNetImpl::kConnectionLost || state == CNetImpl::kLoggingIn;
}
} // namespace

CNetSessionKeeper::CNetSessionKeeper(CNetImpl& net, CSystemSetting& settings, CMessageSystem& bus)
    : net_(net), settings_(settings), bus_(bus)
{
}

void CNetSessionKeeper::Watch()
{
    net_.PumpConnectionEvents();
    if (net_.GetConnectionState() != CNetImpl::kLoggedIn)
        return;
    delay_ = 0.0f;
    const std::uint32_t elapsed = hl::Services::current().clock->nowMs() - net_.GetLastActivityTime();
    int limit = CSystemSetting::kDefaultHeartbeatMs;
    {
        // A zero or negative setting keeps the default limit.
        std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
        if (settings_.maxHeartbeatInterval > 0)
            limit = settings_.maxHeartbeatInterval;
    }
    // Lost once the silence outlasts the limit itself.
    if (elapsed > static_cast<std::uint32_t>(limit))
    {
        bus_.Post(kLogMessage, "%s%s", "根据最大时间间隔判断,设置掉线状态", "light red");
        net_.SetConnectionState(CNetImpl::kConnectionLost);
    }
    else if (elapsed > kQuestionAfterMs)
    {
        bus_.Post(kLogMessage, "%s%s", "向服务器发消息判断自己是否掉线", "light green");
        // Any answer below 1 counts as no confirmation from the server.
        if (net_.isLogin_async() < 1)
        {
            bus_.Post(kLogMessage, "%s%s", "向服务器发消息判断自己掉线,设置掉线状态", "light red");
            net_.SetConnectionState(CNetImpl::kConnectionLost);
        }
    }
}

void CNetSessionKeeper::Reconnect(float dt)
{
    const int state = net_.GetConnectionState();
    if (Reconnecting(state) && countdown_ <= 0.0f)
    {
        // The first pass after a loss only arms a 3 s wait and makes no attempt yet.
        if (delay_ == 0.0f)
        {
            delay_ = countdown_ = kFirstDelay;
        }
        else if (net_.Initialize() == 1)
        {
            // The factor runs from 1 to 2. For example, a delay of 3 s and a random value of half
            // kMax give 4.5 s; the result is capped at 60 s.
            const float factor = 1.0f + static_cast<float>(hl::Services::current().random->next()) /
                                            static_cast<float>(hl::IRandom::kMax);
            countdown_ = std::min(factor * delay_, kMaxDelay);
            delay_ = countdown_;
            bus_.Post(kLogMessage, "%s%s", "再次连接消息", "light red");
        }
        else
        {
            // Clearing delay_ makes any later loss start again from the 3 s wait.
            bus_.Post(kLogMessage, "%s%s", "已经收到再次连接成功消息", "light red");
            delay_ = 0.0f;
        }
    }
    else if (countdown_ > 0.0f)
    {
        // The countdown is in seconds of frame time, and the login state is polled while it runs.
        countdown_ -= dt;
        if (Reconnecting(state))
            net_.UpdateLoginState();
    }
}

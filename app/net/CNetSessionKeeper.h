#pragma once

class CMessageSystem;
class CNetImpl;
class CSystemSetting;

/// The frame loop's part of the pet server session: each frame it drains the network client's events and
/// watches the heartbeat; after a loss it retries with a back-off that starts at 3 s, grows by a random
/// factor between 1 and 2 and stays at 60 s once it gets there.
class CNetSessionKeeper
{
public:
    static constexpr float kFirstDelay = 3.0f;
    static constexpr float kMaxDelay = 60.0f;
    static constexpr unsigned kQuestionAfterMs = 60000;

    CNetSessionKeeper(CNetImpl& net, CSystemSetting& settings, CMessageSystem& bus);

    /// Early in the frame: connection events, then the heartbeat watchdog while logged in.
    void Watch();
    /// Later in the frame, with the frame time in seconds: the reconnect back-off.
    void Reconnect(float dt);

    float Delay() const { return delay_; }
    float Countdown() const { return countdown_; }

private:
    CNetImpl& net_;
    CSystemSetting& settings_;
    CMessageSystem& bus_;
    float delay_ = 0.0f;
    float countdown_ = 0.0f;
};

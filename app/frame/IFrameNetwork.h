#pragma once
#include <cstdint>

/// What the frame loop needs of the network client: its connection events, the heartbeat watch, the
/// reconnection and the logout on the last frame.
class IFrameNetwork
{
public:
    static constexpr int kLoggedIn = 1;
    static constexpr int kConnectionLost = 3;
    static constexpr int kLoggingIn = 5;
    /// Initialize's answer while the connection or the re-login is still under way.
    static constexpr int kNotReconnectedYet = 1;

    virtual ~IFrameNetwork() = default;
    virtual void PumpConnectionEvents() = 0;
    virtual int GetConnectionState() = 0;
    virtual void SetConnectionState(int state) = 0;
    /// Clock milliseconds of the last message from the server.
    virtual std::uint32_t GetLastActivityTime() = 0;
    /// The heartbeat question; below 1 means the connection is gone.
    virtual int isLogin_async() = 0;
    /// Runs the reconnect and the automatic re-login.
    virtual int Initialize() = 0;
    /// Completes a reconnect once the login came through.
    virtual void UpdateLoginState() = 0;
    virtual bool IsLoggedIn() = 0;
    virtual int Logout() = 0;
};

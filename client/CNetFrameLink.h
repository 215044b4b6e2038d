#pragma once
#include "app/frame/IFrameNetwork.h"

class CNetImpl;

/// The network client as the frame loop sees it: each call goes straight to the client, which owns the
/// session; the frame loop owns the heartbeat watch and the reconnect back-off.
class CNetFrameLink : public IFrameNetwork
{
public:
    /// The client outlives the link (it is a process-wide singleton, or the test's own object).
    explicit CNetFrameLink(CNetImpl& net);

    void PumpConnectionEvents() override;
    int GetConnectionState() override;
    void SetConnectionState(int state) override;
    std::uint32_t GetLastActivityTime() override;
    int isLogin_async() override;
    int Initialize() override;
    void UpdateLoginState() override;
    bool IsLoggedIn() override;
    int Logout() override;

private:
    CNetImpl& net_;
};

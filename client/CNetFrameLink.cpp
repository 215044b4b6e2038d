/*
 * Passes each frame-loop call straight to the CNetImpl held by reference and returns its answer
 * unchanged, with no state of its own. The static assertions stop the build if the state constants
 * the two sides compare against ever differ.
 */
#include "client/CNetFrameLink.h"

#include "app/net/CNetImpl.h"

// The frame loop and the client must agree on the meaning of the states and of Initialize's answer.
static_assert(IFrameNetwork::kLoggedIn == CNetImpl::kLoggedIn);
static_assert(IFrameNetwork::kConnectionLost == CNetImpl::kConnectionLost);
static_assert(IFrameNetwork::kLoggingIn == CNetImpl::kLoggingIn);

CNetFrameLink::CNetFrameLink(CNetImpl& net) : net_(net) {}

void CNetFrameLink::PumpConnectionEvents()
{
    net_.PumpConnectionEvents();
}

int CNetFrameLink::GetConnectionState()
{
    return net_.GetConnectionState();
}

void CNetFrameLink::SetConnectionState(int state)
{
    net_.SetConnectionState(state);
}

std::uint32_t CNetFrameLink::GetLastActivityTime()
{
    return net_.GetLastActivityTime();
}

// The client's answer is returned as is; the link gives it no meaning of its own.
int CNetFrameLink::isLogin_async()
{
    return net_.isLogin_async();
}

int CNetFrameLink::Initialize()
{
    return net_.Initialize();
}

void CNetFrameLink::UpdateLoginState()
{
    net_.UpdateLoginState();
}

bool CNetFrameLink::IsLoggedIn()
{
    return net_.IsLoggedIn();
}

int CNetFrameLink::Logout()
{
    return net_.Logout();
}

/*
 * Posts a download request whose parameters are the file list, then the requesting id as text,
 * then the requester's own parameters in their order.
 */
#include "app/actions/CBusDownloadGate.h"

#include "app/CMessageSystem.h"
#include "app/MessageIds.h"

void CBusDownloadGate::Request(const std::string& files, int requesterId, const ParamList& params)
{
    ParamList request{files, std::to_string(requesterId)};
    request.insert(request.end(), params.begin(), params.end());
    bus_.PostWithParams(Msg::DownloadRequest, request);
}

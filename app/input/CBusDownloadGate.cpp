/*
 * Forwards each gate request to the bus as a download request; whichever handler takes that
 * message fetches and answers.
 */
#include "app/input/CBusDownloadGate.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

void CBusDownloadGate::Request(const std::string& files, int requesterId, const ParamList& params)
{
    ParamList request{files, std::to_string(requesterId)};
    request.insert(request.end(), params.begin(), params.end());
    bus_.PostWithParams(Msg::DownloadRequest, request);
}

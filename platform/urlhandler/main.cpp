// tumblekin-url: the desktop's handler for "tumblekin://" URLs. Hands the URL to the running pet
// window as a WM_COPYDATA message and ends.
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "platform/urlhandler/UrlPayload.h"

#include <cstdio>

namespace
{
// How long the handler keeps trying a pet whose socket is there.
constexpr int kDeliveryTimeoutMs = 5000;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tumblekin-url URL\n");
        return 2;
    }
    hl::WindowMessage m;
    m.message = WM_COPYDATA;
    m.data = hl::UrlPayload::build(argv[1]);
    // A busy pet (its queue full, a connection reset) is tried again until the time limit.
    switch (hl::PostWindowMessagePatiently(hl::kPetWindowClass, m, kDeliveryTimeoutMs))
    {
    case hl::PatientPost::Delivered:
        return 0;
    case hl::PatientPost::NoWindow:
        std::fprintf(stderr, "tumblekin-url: the pet is not running\n");
        return 1;
    case hl::PatientPost::TimedOut:
        break;
    }
    std::fprintf(stderr, "tumblekin-url: the pet did not take the command in time\n");
    return 1;
}

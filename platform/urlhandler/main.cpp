// tumblekin-url: the desktop's handler for "tumblekin://" URLs. Hands the URL to the running pet
// window as a WM_COPYDATA message and ends.
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "platform/urlhandler/UrlPayload.h"

#include <cstdio>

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
    if (!hl::PostWindowMessage(hl::kPetWindowClass, m))
    {
        std::fprintf(stderr, "tumblekin-url: the pet is not running\n");
        return 1;
    }
    return 0;
}

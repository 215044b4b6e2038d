#include "patchwarden/ClientUrlOpener.h"

#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "platform/urlhandler/UrlPayload.h"

#include <strings.h>

namespace hl
{
bool ClientUrlOpener::open(const std::string& url)
{
    static const char kScheme[] = "tumblekin://";
    if (::strncasecmp(url.c_str(), kScheme, sizeof kScheme - 1) != 0)
        return fallback_.open(url);
    WindowMessage message;
    message.message = WM_COPYDATA;
    message.data = UrlPayload::build(url);
    return PostWindowMessage(kPetWindowClass, message);
}
} // namespace hl

#include "platform/UrlOpener.h"

#include "platform/ProcessStarter.h"
#include "platform/Services.h"

#include <strings.h>

namespace hl
{
namespace
{
const char kTumblekinScheme[] = "tumblekin://";

bool isTumblekinUrl(const std::string& url)
{
    const std::size_t n = sizeof(kTumblekinScheme) - 1;
    // URL schemes ignore letter case.
    return url.size() >= n && ::strncasecmp(url.c_str(), kTumblekinScheme, n) == 0;
}
} // namespace

bool XdgUrlOpener::open(const std::string& url)
{
    if (url.empty())
        return false;
    if (tumblekinHook && isTumblekinUrl(url))
        return tumblekinHook(url);

    IProcessStarter* starter = Services::current().processes;
    // Used only when no process starter is installed; it lives on the stack until start returns.
    PosixProcessStarter fallback;
    if (!starter)
        starter = &fallback;
    return starter->start("xdg-open", {url}, std::string());
}
} // namespace hl

#include "platform/urlhandler/UrlPayload.h"

#include <algorithm>

namespace hl
{
std::vector<std::uint8_t> UrlPayload::build(const std::string& url)
{
    std::size_t length = std::min(url.find('\0'), url.size());
    if (length > kMaxText)
    {
        length = kMaxText;
        // Step back over continuation bytes (10xxxxxx) to the first byte of the cut character.
        while (length > 0 && (static_cast<unsigned char>(url[length]) & 0xC0) == 0x80)
            --length;
    }
    std::vector<std::uint8_t> payload(kSize, 0);
    std::copy(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(length), payload.begin() + kTextOffset);
    return payload;
}
} // namespace hl

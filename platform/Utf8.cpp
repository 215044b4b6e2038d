#include "platform/Utf8.h"

namespace hl
{
std::string CutUtf8(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // A continuation byte (10xxxxxx) right after the cut means the cut falls inside a character: step back to
    // its lead byte.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}
} // namespace hl

#include "ui/menu/Utf8Text.h"

std::string Utf8Text::Cut(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t length = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the first byte of the cut character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

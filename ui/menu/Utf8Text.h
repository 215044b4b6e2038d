#pragma once
#include <cstddef>
#include <string>

/// Byte limits on UTF-8 texts.
class Utf8Text
{
public:
    /// At most `maxBytes` bytes of `text`, cut before a character that would not fit whole, so no
    /// character arrives halved.
    static std::string Cut(const std::string& text, std::size_t maxBytes);
};

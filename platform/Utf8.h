#pragma once
#include <cstddef>
#include <string>

namespace hl
{
/// The longest prefix of text of at most maxBytes bytes that does not end inside a UTF-8 character, so a byte
/// limit never halves a character.
std::string CutUtf8(const std::string& text, std::size_t maxBytes);
} // namespace hl

#pragma once
#include "platform/PetWindowNames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hl
{
/// The WM_COPYDATA payload that carries a "tumblekin://" URL to the pet window: four bytes the
/// receiver does not read, then the URL text, zero-padded to kSize bytes with at least one zero.
class UrlPayload
{
public:
    static constexpr std::size_t kSize = 1028;
    static constexpr std::size_t kTextOffset = 4;
    static constexpr std::size_t kMaxText = kSize - kTextOffset - 1;

    /// The URL is cut to kMaxText bytes at a UTF-8 character boundary, so no character arrives halved.
    static std::vector<std::uint8_t> build(const std::string& url);
};

/// The window class of the pet window the payload is delivered to.
inline const char* const kPetWindowClass = PetWindow::kClassName;
} // namespace hl

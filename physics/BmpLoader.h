#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Reads an uncompressed 24-bit BMP into red, green, blue bytes, top row first. Headers are checked before
/// anything is allocated: the 40-byte information header, 24 bits, no compression, a positive width and
/// height within kMaxSide each.
class BmpLoader
{
public:
    static constexpr std::int32_t kMaxSide = 16384;

    /// False for a missing file, a wrong signature or header, an image too large, or a short read.
    bool LoadBmp(const char* path);
    /// Why the last load failed.
    const std::string& Error() const { return error_; }

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgb;

private:
    bool Fail(const std::string& why);
    std::string error_;
};

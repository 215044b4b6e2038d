/*
 * Loads a BMP in steps, any of which can fail through Fail, which records the reason and empties
 * the image. It reads and checks the 14-byte file header and the 40-byte information header,
 * checks the size limits, seeks to the pixel data and confirms the file holds every row, then
 * reads one row at a time. The file stores rows bottom-up in blue, green, red order. Each row is
 * written into its top-down slot with red and blue swapped. width, height and rgb are set only
 * after the last row has been read.
 */
#include "physics/BmpLoader.h"

#include <cstdio>
#include <memory>

namespace
{
// BMP fields are little-endian, so the first byte is the lowest.
std::uint32_t U32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
} // namespace

bool BmpLoader::Fail(const std::string& why)
{
    error_ = why;
    rgb.clear();
    width = height = 0;
    return false;
}

bool BmpLoader::LoadBmp(const char* path)
{
    rgb.clear();
    width = height = 0;
    error_.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file)
        return Fail("cannot open the file");
    unsigned char header[14];
    unsigned char info[40];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        return Fail("short file header");
    // 0x4D42 is the "BM" signature read little-endian.
    if (U16(header) != 0x4D42)
        return Fail("not a BMP file");
    if (std::fread(info, 1, sizeof info, file.get()) != sizeof info)
        return Fail("short information header");
    // The information header must be 40 bytes long, the bit count at offset 14 must be 24, and the
    // compression field at offset 16 must be 0.
    if (U32(info) != 40 || U16(info + 14) != 24 || U32(info + 16) != 0)
        return Fail("only uncompressed 24-bit BMP files are read");
    const auto w = static_cast<std::int32_t>(U32(info + 4));
    const auto h = static_cast<std::int32_t>(U32(info + 8));
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return Fail("image size out of range");
    const std::uint32_t offset = U32(header + 10);
    // An offset of 54 or less (14 + 40) leaves the file where the headers ended.
    if (offset > 54 && std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
        return Fail("pixel data offset out of the file");
    const std::uint64_t rowBytes = std::uint64_t(w) * 3;
    // File rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, padded to 16.
    const std::uint64_t fileRow = (rowBytes + 3) & ~std::uint64_t(3);
    // A header that promises more rows than the file holds is refused before anything is allocated.
    const long start = std::ftell(file.get());
    if (start < 0 || std::fseek(file.get(), 0, SEEK_END) != 0)
        return Fail("unreadable file");
    const long length = std::ftell(file.get());
    // Since w and h are at most 16384, fileRow * h fits easily in 64 bits.
    if (length < start || std::uint64_t(length - start) < fileRow * std::uint64_t(h))
        return Fail("short pixel data");
    std::fseek(file.get(), start, SEEK_SET);
    std::vector<std::uint8_t> pixels(rowBytes * std::uint64_t(h));
    std::vector<std::uint8_t> row(fileRow);
    for (std::int32_t r = 0; r < h; ++r)
    {
        if (std::fread(row.data(), 1, row.size(), file.get()) != row.size())
            return Fail("short pixel data");
        // File row r goes to output row h - 1 - r: with h of 3, the first row read becomes the
        // bottom row.
        std::uint8_t* out = &pixels[std::uint64_t(h - 1 - r) * rowBytes];
        for (std::int32_t x = 0; x < w; ++x)
        {
            // Blue, green, red in the file become red, green, blue in rgb.
            out[x * 3] = row[x * 3 + 2];
            out[x * 3 + 1] = row[x * 3 + 1];
            out[x * 3 + 2] = row[x * 3];
        }
    }
    width = w;
    height = h;
    rgb = std::move(pixels);
    return true;
}

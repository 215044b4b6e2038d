/*
 * Tests the BMP loader by building small 24-bit BMP files byte by byte, writing them to a
 * temporary folder and loading them. Bmp turns a few header fields into file bytes, and
 * BmpLoaderTest writes those bytes to disk before calling LoadBmp. Good files must come back top
 * row first, with no row padding. Each refused header or truncated file must leave an error text
 * and no pixels.
 */
#include "physics/BmpLoader.h"
#include "platform/tests/TempRuntimeDir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <vector>

namespace
{
/// A BMP file's bytes: the headers as given, then rows of pixels (blue, green, red) padded to 4 bytes, the
/// bottom row first; pixel (x, y) counted from the top has red x, green y, blue 7.
struct Bmp
{
    std::int32_t width = 3;
    std::int32_t height = 2;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::string signature = "BM";
    std::size_t cut = 0;   // bytes left off the end
    std::uint32_t gap = 0; // bytes between the headers and the pixels, which the header's offset steps over

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> b;
        auto u16 = [&b](std::uint32_t v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); };
        auto u32 = [&u16](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
        b.push_back(static_cast<std::uint8_t>(signature[0]));
        b.push_back(static_cast<std::uint8_t>(signature[1]));
        // The file size and reserved words stay zero, and the pixel offset is the 14-byte file
        // header plus the 40-byte info header plus any gap.
        u32(0), u32(0), u32(54 + gap);
        u32(infoSize), u32(static_cast<std::uint32_t>(width)), u32(static_cast<std::uint32_t>(height));
        // Planes, bit count and compression, then five zero words, end the info header at byte 54
        // whatever infoSize says.
        u16(1), u16(bits), u32(compression), u32(0), u32(0), u32(0), u32(0), u32(0);
        b.insert(b.end(), gap, 0xAB);
        // Sizes outside 1 to 99 write no pixels, so a huge, zero or negative width or height gives
        // a file of headers alone.
        const int rows = height > 0 && height < 100 ? height : 0;
        const int cols = width > 0 && width < 100 ? width : 0;
        for (int r = rows - 1; r >= 0; --r)
        {
            for (int x = 0; x < cols; ++x)
                b.insert(b.end(), {7, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(x)});
            // Pads each row to a multiple of 4 counted from the pixel start: 3 pixels make 9 bytes
            // plus 3 of padding, so two rows give 24 bytes and a 78-byte file.
            while ((b.size() - 54 - gap) % 4)
                b.push_back(0xEE);
        }
        // cut trims the tail: 1 shortens the last row, and 54 leaves 24 bytes, fewer than the
        // headers need.
        b.resize(b.size() - cut);
        return b;
    }
};

class BmpLoaderTest : public testing::Test
{
protected:
    bool Load(const Bmp& bmp)
    {
        const std::string path = folder.base() + "/image.bmp";
        const std::vector<std::uint8_t> bytes = bmp.Bytes();
        // The stream is a temporary, closed at the end of this statement, so every byte is flushed
        // before LoadBmp opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return loader.LoadBmp(path.c_str());
    }
    hl::test::TempRuntimeDir folder;
    BmpLoader loader;
};

TEST_F(BmpLoaderTest, ReadsRowsTopFirstInRedGreenBlue)
{
    ASSERT_TRUE(Load(Bmp{}));
    EXPECT_EQ(loader.width, 3);
    EXPECT_EQ(loader.height, 2);
    // Pixel (x, y) holds red x, green y, blue 7, so the bottom row, which the file stores first,
    // comes out second.
    EXPECT_EQ(loader.rgb, (std::vector<std::uint8_t>{0, 0, 7, 1, 0, 7, 2, 0, 7, 0, 1, 7, 1, 1, 7, 2, 1, 7}));
}

TEST_F(BmpLoaderTest, ThePixelsStartWhereTheHeaderSays)
{
    Bmp bmp;
    bmp.gap = 10; // a colour table or other data before the pixels
    ASSERT_TRUE(Load(bmp));
    EXPECT_EQ(loader.rgb, (std::vector<std::uint8_t>{0, 0, 7, 1, 0, 7, 2, 0, 7, 0, 1, 7, 1, 1, 7, 2, 1, 7}));
}

struct BadCase
{
    const char* what;
    Bmp bmp;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.what;
}

class BmpLoaderRefusesTest : public BmpLoaderTest, public testing::WithParamInterface<BadCase>
{
};

TEST_P(BmpLoaderRefusesTest, WithAReasonAndNothingKept)
{
    // A good load first shows that a refusal also clears what the earlier load kept.
    ASSERT_TRUE(Load(Bmp{})); // an earlier image is dropped
    EXPECT_FALSE(Load(GetParam().bmp));
    EXPECT_FALSE(loader.Error().empty());
    EXPECT_TRUE(loader.rgb.empty());
    EXPECT_EQ(loader.width, 0);
}

Bmp With(void (*change)(Bmp&))
{
    Bmp b;
    change(b);
    return b;
}

INSTANTIATE_TEST_SUITE_P(Headers, BmpLoaderRefusesTest,
                         testing::Values(BadCase{"32 bits", With([](Bmp& b) { b.bits = 32; })},
                                         BadCase{"compressed", With([](Bmp& b) { b.compression = 1; })},
                                         BadCase{"another header", With([](Bmp& b) { b.infoSize = 108; })},
                                         BadCase{"no signature", With([](Bmp& b) { b.signature = "MB"; })},
                                         BadCase{"top-down height", With([](Bmp& b) { b.height = -2; })},
                                         BadCase{"zero width", With([](Bmp& b) { b.width = 0; })},
                                         BadCase{"width past the cap", With([](Bmp& b) { b.width = 0x7FFFFFFF; })},
                                         BadCase{"height past the cap", With([](Bmp& b) { b.height = 1 << 20; })},
                                         BadCase{"more rows than bytes", With([](Bmp& b) { b.height = 16000; })},
                                         BadCase{"short last row", With([](Bmp& b) { b.cut = 1; })},
                                         BadCase{"short header", With([](Bmp& b) { b.cut = 30 + 24; })}));

TEST_F(BmpLoaderTest, AMissingFileIsRefused)
{
    EXPECT_FALSE(loader.LoadBmp((folder.base() + "/none.bmp").c_str()));
}
} // namespace

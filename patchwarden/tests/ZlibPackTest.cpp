/*
 * Round-trips files through ZlibPack::PackToFile and UnpackToFile in a temporary folder, then
 * checks the failure paths. Damaged packs return -3 and leave the target as it was, with no
 * ".inflating" temporary. A missing source returns kOpenFailed, and output larger than the given
 * bound returns kTooLarge. ReportZlibError's message for -3 is checked as well.
 */
#include "patchwarden/ZlibPack.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{
// The same 100000 bytes on every run: since 7919 is not a multiple of the prime 251, the values
// cycle through all 251 residues with period 251.
std::string Sample()
{
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += static_cast<char>((i * 7919) % 251);
    return bytes;
}
} // namespace

TEST(ZlibPackTest, PackThenUnpackGivesTheBytesBack)
{
    hltest::TempFolder dir;
    // Empty, one byte, and the sample; even the empty file must pack to a complete zlib stream.
    for (const std::string& bytes : {std::string(), std::string("a"), Sample()})
    {
        dir.Write("plain", bytes);
        ASSERT_EQ(hl::ZlibPack::PackToFile(dir / "plain", dir / "plain.kz"), 0);
        const std::string packed = dir.Read("plain.kz");
        // A zlib stream has a 2-byte header and a 4-byte Adler-32 trailer, and even empty input
        // deflates to at least 2 bytes, so 8 is the minimum.
        ASSERT_GE(packed.size(), 8u);
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78); // a zlib header, nothing of our own
        ASSERT_EQ(hl::ZlibPack::UnpackToFile(dir / "plain.kz", dir / "out"), 0);
        EXPECT_EQ(dir.Read("out"), bytes);
    }
}

// One way of damaging a good pack, and the code UnpackToFile must return for it.
struct BadPack
{
    const char* what;
    std::string (*make)(const std::string& good);
    int code;
};

// gtest prints this name for the parameter instead of dumping the struct's bytes.
void PrintTo(const BadPack& b, std::ostream* os)
{
    *os << b.what;
}

class ZlibPackDamagedTest : public ::testing::TestWithParam<BadPack>
{
};

TEST_P(ZlibPackDamagedTest, FailsAndLeavesTheOldFile)
{
    hltest::TempFolder dir;
    dir.Write("plain", Sample());
    ASSERT_EQ(hl::ZlibPack::PackToFile(dir / "plain", dir / "plain.kz"), 0);
    // The good pack is replaced by its damaged form before unpacking.
    dir.Write("plain.kz", GetParam().make(dir.Read("plain.kz")));
    dir.Write("target", "old copy");
    EXPECT_EQ(hl::ZlibPack::UnpackToFile(dir / "plain.kz", dir / "target"), GetParam().code);
    EXPECT_EQ(dir.Read("target"), "old copy");
    EXPECT_FALSE(dir.Exists("target.inflating"));
}

// Every case expects -3, zlib's Z_DATA_ERROR.
const BadPack kBadPacks[] = {
    {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }, -3},
    {"empty", [](const std::string&) { return std::string(); }, -3},
    {"not zlib", [](const std::string&) { return std::string("this is plain text, not a packed file"); }, -3},
    {"bad tail",
     [](const std::string& good)
     {
         std::string b = good;
         // Flipping bits in the last byte breaks the Adler-32 trailer while the deflate data
         // itself stays whole.
         b.back() ^= 0x55;
         return b;
     },
     -3},
};

// Test names cannot contain spaces, so each space becomes an underscore: "not zlib" becomes
// not_zlib.
INSTANTIATE_TEST_SUITE_P(Cases, ZlibPackDamagedTest, ::testing::ValuesIn(kBadPacks),
                         [](const auto& info)
                         {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST(ZlibPackTest, MissingSourceIsAnOpenFailure)
{
    hltest::TempFolder dir;
    EXPECT_EQ(hl::ZlibPack::UnpackToFile(dir / "absent.kz", dir / "x"), hl::ZlibPack::kOpenFailed);
    std::ostringstream out;
    hl::ZlibPack::ReportZlibError(-3, out);
    EXPECT_EQ(out.str(), "zpipe: invalid or incomplete deflate data\n");
}

TEST(ZlibPackTest, InflationStopsAtTheBoundAndLeavesNoTemporary)
{
    hltest::TempFolder dir;
    // 1 MiB of zeros packs small but inflates to 1048576 bytes.
    dir.Write("plain", std::string(1 << 20, '\0'));
    ASSERT_EQ(hl::ZlibPack::PackToFile(dir / "plain", dir / "plain.kz"), 0);
    dir.Write("target", "old");
    // A 64 KiB bound is far below the 1 MiB output, so inflation must stop early.
    EXPECT_EQ(hl::ZlibPack::UnpackToFile(dir / "plain.kz", dir / "target", 64 * 1024), hl::ZlibPack::kTooLarge);
    EXPECT_EQ(dir.Read("target"), "old");
    EXPECT_FALSE(dir.Exists(std::string("target") + hl::ZlibPack::kTemporarySuffix));
    // A bound equal to the output size succeeds, so the bound is inclusive.
    EXPECT_EQ(hl::ZlibPack::UnpackToFile(dir / "plain.kz", dir / "target", 1 << 20), 0) << "exactly the bound fits";
}

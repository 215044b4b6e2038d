/*
 * Checks hl::MD5 against a fixed table of inputs and their hexadecimal digests, feeding each input
 * once in a single update and once a character at a time; both ways must give the same digest. A
 * second test covers what happens after finalizing: hex_digest gives the same answer when asked
 * twice, a later update throws std::logic_error, and hashing the hex text of one digest gives a
 * different 32-character digest.
 */
#include "platform/MD5.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace
{
struct Vector
{
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Makes a failing parameterised case print its input text rather than the raw bytes of the struct.
void PrintTo(const Vector& v, std::ostream* os)
{
    *os << '"' << v.input << '"';
}

class MD5VectorsTest : public ::testing::TestWithParam<Vector>
{
};
} // namespace

TEST_P(MD5VectorsTest, KnownDigestWholeAndInPieces)
{
    const std::string input = GetParam().input;
    hl::MD5 whole;
    whole.update(reinterpret_cast<const unsigned char*>(input.data()), static_cast<unsigned>(input.size()));
    EXPECT_EQ(whole.finalize().hex_digest(), GetParam().digest);

    hl::MD5 pieces;
    // One-byte updates cross every internal 64-byte block boundary, so the 80-character input also
    // checks buffering across blocks.
    for (char c : input)
        pieces.update(std::string(1, c));
    // hex_digest is used here without an explicit finalize and must still match the digest of the
    // whole input.
    EXPECT_EQ(pieces.hex_digest(), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(platform, MD5VectorsTest, ::testing::ValuesIn(kVectors));

TEST(MD5Test, DigestOfADigestAndNoUpdateAfterFinalize)
{
    hl::MD5 first;
    first.update(std::string("123456"));
    const std::string once = first.hex_digest();
    EXPECT_EQ(once, "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(first.hex_digest(), once);
    // Once the digest has been read the object is finished, so more input is refused with an
    // exception rather than silently ignored.
    EXPECT_THROW(first.update(std::string("x")), std::logic_error);

    hl::MD5 second;
    second.update(once);
    EXPECT_EQ(second.hex_digest().size(), 32u);
    EXPECT_NE(second.hex_digest(), once);
}

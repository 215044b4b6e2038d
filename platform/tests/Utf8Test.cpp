/*
 * Checks that CutUtf8 returns the longest prefix of at most the limit in bytes that ends on a
 * whole UTF-8 character.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace
{
struct CutCase
{
    std::string text;
    std::size_t limit;
    std::string expected;
};

class Utf8CutTest : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(Utf8CutTest, KeepsWholeCharactersOnly)
{
    // For "a😀b" with limit 4, the four-byte character would end at byte 5, so only "a" is kept;
    // limit 5 keeps it.
    EXPECT_EQ(hl::CutUtf8(GetParam().text, GetParam().limit), GetParam().expected);
}

// "主菜单" is three characters of three bytes each; "é" two bytes; "😀" four.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8CutTest,
                         ::testing::Values(CutCase{"主菜单", 9, "主菜单"}, CutCase{"主菜单", 8, "主菜"},
                                           CutCase{"主菜单", 7, "主菜"}, CutCase{"主菜单", 6, "主菜"},
                                           CutCase{"主菜单", 2, ""}, CutCase{"abc", 2, "ab"}, CutCase{"aé", 2, "a"},
                                           CutCase{"a😀b", 4, "a"}, CutCase{"a😀b", 5, "a😀"}, CutCase{"", 0, ""}));

TEST(Utf8Test, KeepsTheFirst99BytesOfALongAsciiText)
{
    EXPECT_EQ(hl::CutUtf8(std::string(120, 'x'), 99), std::string(99, 'x'));
}
} // namespace

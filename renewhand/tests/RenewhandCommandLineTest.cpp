/*
 * Checks RenewhandCommandLine::Parse. The version is required and must be non-empty. An index that
 * is not a plain number within 32 bits, such as x, -1 or 99999999999, falls back to 0.
 */
#include "renewhand/RenewhandCommandLine.h"

#include <gtest/gtest.h>

TEST(RenewhandCommandLineTest, VersionFirstThenAnOptionalIndex)
{
    EXPECT_FALSE(RenewhandCommandLine::Parse({}).has_value());
    EXPECT_FALSE(RenewhandCommandLine::Parse({""}).has_value());

    const auto versionOnly = RenewhandCommandLine::Parse({"1.0.3.0"});
    ASSERT_TRUE(versionOnly.has_value());
    EXPECT_EQ(versionOnly->currentVersion, "1.0.3.0");
    EXPECT_EQ(versionOnly->listIndex, 0u);

    EXPECT_EQ(RenewhandCommandLine::Parse({"1.0.3.0", "7"})->listIndex, 7u);
    EXPECT_EQ(RenewhandCommandLine::Parse({"1.0.3.0", "x"})->listIndex, 0u);
    EXPECT_EQ(RenewhandCommandLine::Parse({"1.0.3.0", "-1"})->listIndex, 0u);
    EXPECT_EQ(RenewhandCommandLine::Parse({"1.0.3.0", "99999999999"})->listIndex, 0u);
}

TEST(RenewhandCommandLineTest, ALongVersionIsCutAtACharacterBoundary)
{
    // Each of the two CJK characters takes three bytes in UTF-8, so the first would end at byte
    // 101. The expected 98 bytes show that it is dropped whole rather than split.
    const std::string longVersion = std::string(98, '1') + "版本";
    const auto line = RenewhandCommandLine::Parse({longVersion});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->currentVersion, std::string(98, '1'));
}

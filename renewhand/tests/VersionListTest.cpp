/*
 * Checks VersionList. IsNewer compares four-part versions by number, and Parse reads every entry
 * or throws VersionListError. RefusalOf returns an empty text only for a bare file name with a
 * 32-digit hex digest.
 */
#include "renewhand/VersionList.h"

#include <gtest/gtest.h>
#include <ostream>

namespace
{
struct VersionCase
{
    const char* offered;
    const char* running;
    bool newer;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.offered << " vs " << c.running;
}

class VersionListIsNewerTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionListIsNewerTest, ComparesNumbersNotTexts)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(VersionList::IsNewer(c.offered, c.running), c.newer) << c.offered << " vs " << c.running;
}

// A three-part version on either side is never newer. Through atoi, text after the digits does not
// stop the digits counting as the number. An empty offer is never newer.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionListIsNewerTest,
    ::testing::Values(VersionCase{"1.0.0.10", "1.0.0.9", true}, VersionCase{"1.0.3.0", "1.0.3.0", false},
                      VersionCase{"1.0.2.9", "1.0.3.0", false}, VersionCase{"2.0.0.0", "1.9.9.9", true},
                      VersionCase{"1.2.3", "1.0.0.0", false}, VersionCase{"1.0.3.1", "1.0.3", false},
                      VersionCase{"1.0.3.1x", "1.0.3.0", true}, // atoi reads the digits
                      VersionCase{"", "1.0.3.0", false}));

TEST(VersionListTest, ReadsEveryEntryWithItsDigestAndTheSizeGivenAsText)
{
    // size may be a number or a numeric text, and an entry without md5 reads with an empty digest.
    const std::vector<UpdateEntry> entries = VersionList::Parse(
        R"({"forceToUpdate":"1.0.0.0","files":[)"
        R"({"fileName":"a.sh","size":"12","version":"1.0.0.1","info":"新","md5":"0123456789abcdef0123456789abcdef"},)"
        R"({"fileName":"b.sh","size":3,"version":"1.0.0.2","info":""}]})");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fileName, "a.sh");
    EXPECT_EQ(entries[0].size, 12);
    EXPECT_EQ(entries[0].info, "新");
    EXPECT_EQ(entries[0].md5, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(entries[1].version, "1.0.0.2");
    EXPECT_EQ(entries[1].md5, "");
}

TEST(VersionListTest, RefusesUnreadableDocuments)
{
    // Each text must throw: empty, not JSON, cut off, without a files array, an entry without
    // size, or a size that is not a number.
    for (const char* text : {"", "not json", R"({"files":)", R"({"nofiles":[]})",
                             R"({"files":[{"fileName":"a","version":"1.0.0.1","info":""}]})",
                             R"({"files":[{"fileName":"a","size":"big","version":"1.0.0.1","info":""}]})"})
        EXPECT_THROW(VersionList::Parse(text), VersionListError) << text;
}

TEST(VersionListTest, OffersOnlyBareNamesWithADigest)
{
    // The digest mixes upper- and lower-case hex and is still accepted.
    UpdateEntry entry{"HearthlingSetup-1.0.3.1.sh", 10, "", "1.0.3.1", "0123456789ABCDEF0123456789abcdef"};
    EXPECT_EQ(VersionList::RefusalOf(entry), "");
    // Refused names include an empty name, any slash or backslash, a leading dash, and any .. even
    // inside a name such as x..y.
    for (const char* name : {"", "../setup.sh", "a/b.sh", "/etc/passwd", "a\\b.sh", "-rf", "..", "x..y"})
    {
        UpdateEntry hostile = entry;
        hostile.fileName = name;
        EXPECT_NE(VersionList::RefusalOf(hostile), "") << name;
    }
    // Refused digests are empty, too short, or carry a non-hex character in the last place.
    for (const char* digest : {"", "0123", "0123456789abcdef0123456789abcdeg"})
    {
        UpdateEntry unsigned_ = entry;
        unsigned_.md5 = digest;
        EXPECT_NE(VersionList::RefusalOf(unsigned_), "") << digest;
    }
}
} // namespace

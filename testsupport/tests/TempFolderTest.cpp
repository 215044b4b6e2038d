/*
 * Checks the temporary folder guard: when a fatal assertion returns from the function that holds
 * it, the folder is gone along with everything written below it. Two guards made with the same
 * prefix get different folders, each named "prefix-…" and open only to its owner, and a file
 * written through one keeps its binary bytes and does not show in the other.
 */
#include "testsupport/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
std::string gLeftBehind;

void FailWhileHoldingAFolder()
{
    const hltest::TempFolder folder("hl-guard");
    gLeftBehind = folder.Path();
    folder.Write("deep/inside/file.txt", "x");
    // ASSERT_TRUE returns from this function at once, so only the guard's destructor stands
    // between the folder and gLeftBehind being checked.
    ASSERT_TRUE(false) << "stopped early";
}
} // namespace

TEST(TempFolderTest, IsRemovedWithItsContentsWhenAnAssertionEndsTheTest)
{
    EXPECT_FATAL_FAILURE(FailWhileHoldingAFolder(), "stopped early");
    ASSERT_FALSE(gLeftBehind.empty());
    EXPECT_FALSE(std::filesystem::exists(gLeftBehind));
}

TEST(TempFolderTest, EachGuardHasAPrivateFolderOfItsOwn)
{
    const hltest::TempFolder a("hl-guard");
    const hltest::TempFolder b("hl-guard");
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_EQ(std::filesystem::path(a.Path()).filename().string().rfind("hl-guard-", 0), 0u);
    EXPECT_EQ(std::filesystem::status(a.Path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    const std::string file = a.Write("sub/name.bin", std::string("a\0b", 3));
    EXPECT_EQ(file, a / "sub/name.bin");
    EXPECT_EQ(a.Read("sub/name.bin"), std::string("a\0b", 3));
    EXPECT_FALSE(b.Exists("sub/name.bin"));
}

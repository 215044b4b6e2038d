/*
 * Tests two PatchPaths helpers. IsSafeRelative must accept relative names with subfolders, spaces,
 * symbols or non-ASCII text, and refuse names that are empty, absolute, climb out with "..", use
 * backslashes, drive prefixes or doubled slashes, or hold control characters. InstallRootFor,
 * given the current folder and the program's path, returns whichever of those folders holds
 * UpdateServer.txt, and otherwise the current folder.
 */
#include "patchwarden/PatchPaths.h"

#include "testsupport/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(PatchPathsTest, NamesThatLeaveTheFolderOrHoldControlCharactersAreRefused)
{
    for (const std::string& good : {"a.txt", "particle/风.particle", "a b/c&d.txt"})
        EXPECT_TRUE(hl::PatchPaths::IsSafeRelative(good)) << good;
    // The NUL case is built with an explicit length of 3; from a plain literal the string would
    // end at the NUL and test only "a".
    for (const std::string& bad :
         {std::string(""), std::string("/etc/passwd"), std::string("../x"), std::string("a/../../x"),
          std::string("a\\b"), std::string("C:x"), std::string("a//b"), std::string("a\nb"), std::string("a\rb"),
          std::string("tab\there"), std::string("a\x7f"), std::string("a\0b", 3)})
        EXPECT_FALSE(hl::PatchPaths::IsSafeRelative(bad)) << bad;
}

TEST(PatchPathsTest, StartedFromAnotherFolderTheInstallRootIsTheProgramsFolder)
{
    hltest::TempFolder root;
    hltest::TempFolder elsewhere;
    root.Write("UpdateServer.txt", "line");
    root.Write("Patchwarden", "");
    // The root is found whether it is the program's folder with another current folder, or the
    // current folder with the program elsewhere.
    EXPECT_EQ(hl::PatchPaths::InstallRootFor(elsewhere.Path(), root / "Patchwarden"), root.Path());
    EXPECT_EQ(hl::PatchPaths::InstallRootFor(root.Path(), elsewhere / "Patchwarden"), root.Path());
    // Neither looks like an install root: the current folder stays.
    EXPECT_EQ(hl::PatchPaths::InstallRootFor(elsewhere.Path(), elsewhere / "Patchwarden"), elsewhere.Path());
}

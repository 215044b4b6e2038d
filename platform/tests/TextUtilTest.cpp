/*
 * Tests the text helpers: splitting at a character, key=value lookup in separated lists, trimming
 * and splitting, UTF-8 decoding and cutting. Two folder helpers are also run against a small tree
 * of files built in a temporary folder for each test.
 */
#include "platform/TextUtil.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
TEST(TextUtilTest, RestAfterAndLastHelpers)
{
    std::string out = "keep";
    // When the separator is missing, RestAfter returns false and leaves the output as it was; on
    // success it keeps everything after the first ':'.
    EXPECT_FALSE(RestAfter(out, ':', "no colon"));
    EXPECT_EQ(out, "keep");
    EXPECT_TRUE(RestAfter(out, ':', "tumblekin://doaction/id=1"));
    EXPECT_EQ(out, "//doaction/id=1");

    EXPECT_EQ(TextAfterLast("a.b.lua", '.'), "lua");
    // With no separator, TextAfterLast gives an empty string rather than the whole text, and so
    // does TextBeforeLast.
    EXPECT_EQ(TextAfterLast("abc", '.'), "");
    EXPECT_EQ(TextBeforeLast("C:\\game\\Binaries", '\\'), "C:\\game");
    EXPECT_EQ(TextBeforeLast("abc", '\\'), "");
    EXPECT_EQ(FileNameFromPath("..\\Content\\dog.mesh"), "dog.mesh");
    // Both slash kinds count as path separators, so mixed paths work.
    EXPECT_EQ(FileNameFromPath("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(FileNameFromPath("plain"), "plain");
}

TEST(TextUtilTest, GetValueFindsTheFirstOccurrenceOnly)
{
    struct Case
    {
        const char* key;
        const char* text;
        bool found;
        const char* value;
    };
    // Keys are compared without case, so "ACTION" finds "action". Only the first place the key
    // text appears is tried: in "idmin=3&id=5" the lookup stops at "idmin" and never reaches
    // "id=5". An empty value counts as not found, and so does a key with no '='.
    const Case cases[] = {
        {"id", "id=5&action=x", true, "5"},
        {"ACTION", "id=5&action=Feed&z=1", true, "Feed"},
        {"id", "idmin=3&id=5", false, ""}, // inside idmin first: 'm' is not the prefix
        {"id", "id=&x=1", false, ""},
        {"id", "xx", false, ""},
        {"id", "id", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string out;
        // '&' separates the pairs and '=' separates each key from its value.
        EXPECT_EQ(GetValue(out, c.key, c.text, '&', '='), c.found);
        if (c.found)
            EXPECT_EQ(out, c.value);
    }
}

TEST(TextUtilTest, GetValuesNeedsASeparatorWhileKeysRemain)
{
    std::vector<std::string> out{"old"};
    // GetValues replaces the old contents of out, which is why "old" is gone, and stores the
    // values in the order of the keys.
    EXPECT_TRUE(GetValues("a=1&b=2", {"a", "b"}, out, '&', '='));
    EXPECT_EQ(out, (std::vector<std::string>{"1", "2"}));
    // On failure the values found so far stay in out: here only "1" for a, since no separator
    // follows it while b is still wanted.
    EXPECT_FALSE(GetValues("a=1", {"a", "b"}, out, '&', '='));
    EXPECT_EQ(out, (std::vector<std::string>{"1"}));
    // A pair with an unrequested key where b was expected makes the call fail.
    EXPECT_FALSE(GetValues("a=1&c=2", {"a", "b"}, out, '&', '='));
    // Pairs after the last requested key are ignored.
    EXPECT_TRUE(GetValues("id=14&action=done&x=y", {"id", "action"}, out, '&', '='));
    EXPECT_EQ(out, (std::vector<std::string>{"14", "done"}));
}

TEST(TextUtilTest, TrimAndSplit)
{
    std::string out;
    // TrimText returns false when nothing is left after trimming.
    EXPECT_FALSE(TrimText(out, "", ' '));
    EXPECT_FALSE(TrimText(out, "   ", ' '));
    EXPECT_TRUE(TrimText(out, "  a b ", ' '));
    EXPECT_EQ(out, "a b");

    std::vector<std::string> pieces;
    EXPECT_TRUE(SplitText(pieces, ' ', "  x  y "));
    // Leading and trailing separators are dropped, but the two spaces between x and y give one
    // empty piece; likewise "a,,b," gives a, an empty piece and b.
    EXPECT_EQ(pieces, (std::vector<std::string>{"x", "", "y"}));
    pieces.clear();
    EXPECT_TRUE(SplitText(pieces, ',', "a,,b,"));
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b"}));
    // Text made only of separators gives no pieces and false.
    EXPECT_FALSE(SplitText(pieces, ' ', "   "));
}

TEST(TextUtilTest, AnsiToWideDecodesUtf8AndDropsTheMark)
{
    // A leading UTF-8 byte order mark is dropped.
    EXPECT_EQ(AnsiToWide("\xEF\xBB\xBF"
                         "ab",
                         -1),
              L"ab");
    EXPECT_EQ(AnsiToWide("\xE7\xBF\xBB\xE6\xBB\x9A\xE4\xBB\x94", -1), L"\u7FFB\u6EDA\u4ED4");
    // A length of 3 decodes only the first three bytes; the other calls pass -1 to decode the
    // whole null-terminated text.
    EXPECT_EQ(AnsiToWide("abcdef", 3), L"abc");
    // An invalid byte becomes one U+FFFD, and the cut-off two-byte sequence at the end becomes one
    // U+FFFD for each of its bytes.
    EXPECT_EQ(AnsiToWide("a\xFF"
                         "b\xE7\xBF",
                         -1),
              L"a\uFFFDb\uFFFD\uFFFD");
    // A null pointer gives an empty string.
    EXPECT_EQ(AnsiToWide(nullptr, -1), L"");
}

TEST(TextUtilTest, CutUtf8KeepsWholeCharacters)
{
    const std::string han = "\xE7\xBF\xBB"; // one character, three bytes
    const struct
    {
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"abc", 5, "abc"},           {"abc", 3, "abc"},   {"ab" + han, 4, "ab"}, {"ab" + han, 3, "ab"},
        {"ab" + han, 5, "ab" + han}, {han + han, 5, han}, {han, 0, ""},
    };
    // CutUtf8 keeps at most limit bytes without splitting a character: "ab" plus a three-byte
    // character with limit 4 keeps only "ab", because the character needs bytes 3 to 5. Two such
    // characters with limit 5 keep just the first.
    for (const auto& c : cases)
        EXPECT_EQ(CutUtf8(c.text, c.limit), c.expected) << c.limit;
}

class TextUtilFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(root / "sub" / "deeper");
        for (const char* name :
             {"b.lua", "a.LUA", "b.lua.bak", "c.lua", "noext", "sub/z.lua", "sub/deeper/a.lua", "sub/x.dll"})
            std::ofstream(root / name) << "x";
        // A folder whose name ends in .lua checks that only files are reported; at the top level
        // only b.lua and c.lua match "lua" exactly, since a.LUA differs in case and b.lua.bak ends
        // differently.
        fs::create_directories(root / "dir.lua");
    }
    hltest::TempFolder temp{"hl-textutil"};
    fs::path root = temp.Path();
};

TEST_F(TextUtilFolderTest, FindFilesByExtensionMatchesExactlyInNameOrder)
{
    std::vector<std::string> out{"kept"};
    // Matches are appended, so "kept" stays first, and the names come in sorted order.
    EXPECT_TRUE(FindFilesByExtension(out, root.string(), "lua", false));
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "b.lua", "c.lua"}));

    out.clear();
    // With recursion, only bare file names are returned: first the top-level matches, then a.lua
    // from sub/deeper, then z.lua from sub.
    EXPECT_TRUE(FindFilesByExtension(out, root.string(), "lua", true));
    EXPECT_EQ(out, (std::vector<std::string>{"b.lua", "c.lua", "a.lua", "z.lua"}));

    out.clear();
    // An empty extension lists every file at the top level in name order, with or without an
    // extension; folders stay out.
    EXPECT_TRUE(FindFilesByExtension(out, root.string(), "", false));
    EXPECT_EQ(out, (std::vector<std::string>{"a.LUA", "b.lua", "b.lua.bak", "c.lua", "noext"}));

    out.clear();
    // An empty or missing folder gives false and adds nothing.
    EXPECT_FALSE(FindFilesByExtension(out, "", "lua", false));
    EXPECT_FALSE(FindFilesByExtension(out, (root / "missing").string(), "lua", false));
    EXPECT_TRUE(out.empty());
}

TEST_F(TextUtilFolderTest, FileExistsJoinsTheFolder)
{
    EXPECT_TRUE(FileExists("b.lua", root.string()));
    // A trailing slash on the folder is accepted, and the name may itself contain a subfolder.
    EXPECT_TRUE(FileExists("b.lua", root.string() + "/"));
    EXPECT_TRUE(FileExists("sub/z.lua", root.string()));
    EXPECT_FALSE(FileExists("missing.lua", root.string()));
    // An empty folder path gives false.
    EXPECT_FALSE(FileExists("b.lua", ""));
}
} // namespace

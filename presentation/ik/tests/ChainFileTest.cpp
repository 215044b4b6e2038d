/*
 * Checks the chain text reader. A text holds blocks opened by "chain <name> <solver>", with quoted
 * bone and parent pairs that may carry six limits, and each block is closed by "end". One test
 * parses a two-chain text and an empty one. A parameterised suite feeds broken texts and expects a
 * ChainFileError whose message holds both the file name and a reason. A last test loads a real
 * file and expects the same error once that file is removed.
 */
#include "presentation/ik/ChainFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace
{
// Puts a "\r\n" line end, a trailing comment after a bone and a missing final newline into one
// text, so a single parse covers all three. The second chain is the three-bone run c-b-a-root, the
// count a twobone chain is refused without in the "twoBoneOfTwo" case.
const char* const kTwoChains = "# a comment\n"
                               "chain neck ccd\r\n"
                               "  bone \"Bip02 Head\" \"Bip02 Neck\"   # trailing comment\n"
                               "  bone \"Bip02 Neck\" \"Bip02 Spine2\" 45 -45 60.5 -60 45 -45\n"
                               "end\n"
                               "\n"
                               "chain leg twobone\n"
                               "bone \"c\" \"b\"\nbone \"b\" \"a\"\nbone \"a\" \"root\"\n"
                               "end"; // no newline at the end of the file

TEST(ChainFileTest, ReadsEveryChainWithItsBonesAndLimits)
{
    // The second argument is only a name for messages; the broken cases expect it in every error
    // text.
    const auto chains = Ossel::ChainFile::Parse(kTwoChains, "two.chain");
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0].name, "neck");
    EXPECT_EQ(chains[0].solver, "ccd");
    ASSERT_EQ(chains[0].entries.size(), 2u);
    EXPECT_EQ(chains[0].entries[0].bone, "Bip02 Head");
    EXPECT_EQ(chains[0].entries[0].parent, "Bip02 Neck");
    // A bone line without numbers gives empty limits, and six numbers are kept in their written
    // order as floats, so 60.5 stays 60.5.
    EXPECT_TRUE(chains[0].entries[0].limits.empty());
    EXPECT_EQ(chains[0].entries[1].limits, (std::vector<float>{45, -45, 60.5f, -60, 45, -45}));
    EXPECT_EQ(chains[1].solver, "twobone");
    EXPECT_EQ(chains[1].entries.size(), 3u);
    // An empty text is accepted and gives no chains, while "chain a ccd\nend" is refused with "has
    // no bones".
    EXPECT_TRUE(Ossel::ChainFile::Parse("", "empty.chain").empty());
}

// One refused text; name becomes the suffix of the generated test name.
struct Broken
{
    const char* name;
    const char* text;
    const char* says; // part of the error text, after "<file>:<line>: "
};

class ChainFileBrokenTest : public testing::TestWithParam<Broken>
{
};

// Only a ChainFileError is caught: a parse that returns reaches FAIL, and any other exception
// fails the test on its own.
TEST_P(ChainFileBrokenTest, IsRefusedWithTheLineAndTheReason)
{
    try
    {
        Ossel::ChainFile::Parse(GetParam().text, "bad.chain");
        FAIL() << "accepted";
    }
    catch (const Ossel::ChainFileError& e)
    {
        // Both checks are substring searches of what(), so says can be any part of the reason;
        // cases that include "bad.chain:N:" also pin the reported line.
        EXPECT_NE(std::string(e.what()).find("bad.chain"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChainFileBrokenTest,
    testing::Values(
        Broken{"unended", "chain a ccd\nbone \"x\" \"y\"\n", "is not ended before the end of the file"},
        Broken{"nested", "chain a ccd\nchain b ccd\n", "bad.chain:2: chain \"a\" is not ended"},
        Broken{"unknownStatement", "chain a ccd\nbones \"x\" \"y\"\nend\n", "unknown statement \"bones\""},
        Broken{"unknownSolver", "chain a fabrik\n", "unknown solver"},
        Broken{"noName", "chain ccd\n", "expected: chain"},
        Broken{"openQuote", "chain a ccd\nbone \"x \"y\"\nend\n", "no closing quote"},
        Broken{"unclosedQuote", "chain a ccd\nbone \"x\" \"y\nend\n", "no closing quote"},
        Broken{"emptyName", "chain a ccd\nbone \"\" \"y\"\nend\n", "is empty"},
        Broken{"boneOutside", "bone \"x\" \"y\"\n", "bad.chain:1: a bone outside a chain"},
        Broken{"fewLimits", "chain a ccd\nbone \"x\" \"y\" 1 2 3\nend\n", "none or six limits"},
        Broken{"notANumber", "chain a ccd\nbone \"x\" \"y\" 1 0 1 0 1 ten\nend\n", "\"ten\" is not an angle"},
        Broken{"hugeAngle", "chain a ccd\nbone \"x\" \"y\" 1e9 0 1 0 1 0\nend\n", "is not an angle"},
        Broken{"maxBelowMin", "chain a ccd\nbone \"x\" \"y\" 0 10 1 0 1 0\nend\n", "maximum is below its minimum"},
        Broken{"brokenLink", "chain a ccd\nbone \"x\" \"y\"\nbone \"z\" \"w\"\nend\n", "is not the parent of"},
        Broken{"noBones", "chain a ccd\nend\n", "has no bones"},
        Broken{"twoBoneOfTwo", "chain a twobone\nbone \"c\" \"b\"\nbone \"b\" \"a\"\nend\n", "exactly three"},
        Broken{"sameName", "chain a ccd\nbone \"x\" \"y\"\nend\nchain a ccd\n", "named twice"},
        Broken{"strayEnd", "end\n", "an end without a chain"},
        Broken{"endWithWords", "chain a ccd\nbone \"x\" \"y\"\nend now\n", "nothing may follow end"}),
    [](const testing::TestParamInfo<Broken>& info) { return info.param.name; });

TEST(ChainFileTest, LoadsAFileAndRefusesAMissingOne)
{
    const hltest::TempFolder folder("chainfile");
    const std::filesystem::path path = folder.Write("two.chain", kTwoChains);
    // Load reads the file from disk and yields the same two chains as parsing kTwoChains directly.
    EXPECT_EQ(Ossel::ChainFile::Load(path.string()).size(), 2u);
    std::filesystem::remove(path);
    // A missing file is refused with ChainFileError, not with an empty result.
    EXPECT_THROW(Ossel::ChainFile::Load(path.string()), Ossel::ChainFileError);
}
} // namespace

/*
 * Tests InPlaceParser by writing text to a temporary file and letting Recorder collect each line
 * the parser hands over, as its line number followed by its tokens.
 */
#include "physics/InPlaceParser.h"
#include "platform/tests/TempRuntimeDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
/// Keeps every line it is given; answers with the line's token count for lines beginning "r".
class Recorder : public InPlaceParserInterface
{
public:
    int ParseLine(int lineNumber, int tokenCount, char** tokens) override
    {
        std::vector<std::string> line{std::to_string(lineNumber)};
        for (int i = 0; i < tokenCount; ++i)
            line.emplace_back(tokens[i]);
        lines.push_back(line);
        // Only lines beginning "r" answer non-zero, which shows which answer Parse returns.
        return line[1] == "r" ? tokenCount : 0;
    }
    std::vector<std::vector<std::string>> lines;
};

int ParseText(const std::string& text, Recorder& recorder)
{
    hl::test::TempRuntimeDir folder;
    const std::string path = folder.base() + "/text";
    std::ofstream(path, std::ios::binary) << text;
    InPlaceParser parser;
    parser.SetFile(path.c_str());
    return parser.Parse(&recorder);
}

TEST(InPlaceParserTest, SplitsLinesAndTokensInPlace)
{
    Recorder r;
    const int result = ParseText("a  b\tc\r\n\r\nr \"two words\" x\n\n  last \"open quote", r);
    // Line numbers still count the empty lines, and a quote left open runs to the end of the text
    // as one token.
    const std::vector<std::vector<std::string>> expected = {
        {"1", "a", "b", "c"}, {"3", "r", "two words", "x"}, {"5", "last", "open quote"}};
    EXPECT_EQ(r.lines, expected) << "a CR LF pair counts once; empty lines give no call";
    EXPECT_EQ(result, 3) << "the last non-zero answer";
}

TEST(InPlaceParserTest, KeepsAtMost512TokensALine)
{
    Recorder r;
    std::string line;
    for (int i = 0; i < 600; ++i)
        line += "t" + std::to_string(i) + " ";
    ParseText(line, r);
    ASSERT_EQ(r.lines.size(), 1u);
    // 600 tokens are written, but only the first 512 (t0 to t511) arrive, plus the line number the
    // recorder puts in front.
    EXPECT_EQ(r.lines[0].size(), 1u + InPlaceParser::kMaxTokens);
    EXPECT_EQ(r.lines[0].back(), "t511");
}

TEST(InPlaceParserTest, WithoutAFileThereIsNothingToParse)
{
    Recorder r;
    InPlaceParser parser;
    parser.SetFile("/nonexistent/file");
    EXPECT_FALSE(parser.HasData());
    EXPECT_EQ(parser.Parse(&r), 0);
    // An empty file also yields 0 and no line.
    EXPECT_EQ(ParseText("", r), 0);
    EXPECT_TRUE(r.lines.empty());
}
} // namespace

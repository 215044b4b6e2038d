/*
 * Tests CConsole's output: ANSI colour sequences wrapped around lines, a plain line for unknown
 * colours, and masking of any password parameter value in a line before it is written. The masking
 * cases run as a parameterised suite over real-looking addresses. Each line is written once plain
 * and once coloured.
 */
#include "platform/CConsole.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace
{
TEST(CConsoleTest, WritesColouredLinesAndPlainOnesForUnknownColours)
{
    CConsole console;
    std::ostringstream out;
    console.SetOutput(&out);
    console.WriteLine("error", "light red");
    console.WriteLine("plain");
    console.WriteLine("odd", "mauve");
    // "light red" becomes ESC[91m, each coloured line ends with the reset ESC[0m, and an unknown
    // name such as "mauve" gives a plain line.
    EXPECT_EQ(out.str(), "\x1b[91merror\x1b[0m\nplain\nodd\n");
}

TEST(CConsoleTest, EveryConsoleColourNameHasItsOwnSequence)
{
    const char* names[] = {"black",     "blue",         "green",        "lake blue",  "red",         "purple",
                           "yellow",    "white",        "gray",         "light blue", "light green", "light green2",
                           "light red", "light purple", "light yellow", "light white"};
    std::set<std::string> sequences;
    for (const char* name : names)
    {
        const std::string sequence = CConsole::ColourSequence(name);
        EXPECT_FALSE(sequence.empty()) << name;
        sequences.insert(sequence);
    }
    // All sixteen names map to distinct sequences. Lookup is case-sensitive, so "Light Red" has
    // none.
    EXPECT_EQ(sequences.size(), 16u);
    EXPECT_EQ(CConsole::ColourSequence("Light Red"), "");
}

struct MaskCase
{
    const char* name;
    const char* line;
    const char* shown;
};

// Makes test output name the case instead of dumping the struct.
void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class CConsoleMaskTest : public testing::TestWithParam<MaskCase>
{
};

constexpr const char* kDigest = "5f933566e6a228758725650790720349";

// A jump page's address carries the account's password digest; whatever line quotes it, the console shows none.
TEST_P(CConsoleMaskTest, NoLineShowsAPasswordDigest)
{
    CConsole console;
    std::ostringstream out;
    console.SetOutput(&out);
    console.WriteLine(GetParam().line);
    console.WriteLine(GetParam().line, "light red");
    // The masked text must be identical in the plain and the coloured writes, and the raw digest
    // must appear in neither.
    EXPECT_EQ(out.str(), std::string(GetParam().shown) + "\n\x1b[91m" + GetParam().shown + "\x1b[0m\n");
    EXPECT_EQ(out.str().find(kDigest), std::string::npos) << out.str();
}

// The cases cover a value ended by '&', '#', a quote, ']' or the end of the line, a mixed-case
// key, and an empty value, which is still shown as ***. "passwords" without '=' is left alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, CConsoleMaskTest,
    testing::Values(
        MaskCase{"a page over its memory bound",
                 "the page http://127.0.0.1:8090/1000/?id=7&password=5f933566e6a228758725650790720349&ver=1.0.0.1 used "
                 "512 MiB, more than the 400 MiB a page may have: it is ended",
                 "the page http://127.0.0.1:8090/1000/?id=7&password=***&ver=1.0.0.1 used 512 MiB, more than the 400 "
                 "MiB a page may have: it is ended"},
        MaskCase{"a page over its processor share, the digest last",
                 "the page http://h/1000/?id=7&password=5f933566e6a228758725650790720349 used 95 % of a processor",
                 "the page http://h/1000/?id=7&password=*** used 95 % of a processor"},
        MaskCase{"a command in brackets, in capitals",
                 "lpCommand[tumblekin://doaction/id=2&url=/x?PassWord=5f933566e6a228758725650790720349]",
                 "lpCommand[tumblekin://doaction/id=2&url=/x?PassWord=***]"},
        MaskCase{
            "two addresses in one line",
            "from /a?password=5f933566e6a228758725650790720349#top to '/b?password=5f933566e6a228758725650790720349'",
            "from /a?password=***#top to '/b?password=***'"},
        MaskCase{"an empty value", "/a?password=&id=1", "/a?password=***&id=1"},
        MaskCase{"a line without a password", "passwords are kept", "passwords are kept"}));

// A new console starts hidden.
TEST(CConsoleTest, ShowAndHideSwitchTheShownFlag)
{
    CConsole console;
    EXPECT_FALSE(console.IsShown());
    console.Show();
    EXPECT_TRUE(console.IsShown());
    console.Hide();
    EXPECT_FALSE(console.IsShown());
}
} // namespace

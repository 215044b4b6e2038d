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
    EXPECT_EQ(sequences.size(), 16u);
    EXPECT_EQ(CConsole::ColourSequence("Light Red"), "");
}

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

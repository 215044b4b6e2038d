/*
 * Tests CHelpAction, which takes console-line messages off the bus and writes their text to a
 * CConsole in the colour named by the second value. It also hands command-line messages to a
 * settable handler. ColourAttribute maps colour names to console attribute numbers. The fixture
 * routes the console into a string stream, so each dispatch can be compared with the exact text
 * written.
 */
#include "app/handlers/CHelpAction.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/CConsole.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
class CHelpActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console_.SetOutput(&out_);
        console_.Show();
        action_.SetConsole(&console_);
    }

    // Returns everything written since SetUp, not just this dispatch, so later expectations in one
    // test repeat the earlier lines.
    std::string Dispatch(const ParamList& params)
    {
        bus_.PostWithParams(Msg::ConsoleLine, params);
        action_.ProcessMessages(&bus_);
        return out_.str();
    }

    std::ostringstream out_;
    CConsole console_;
    CMessageSystem bus_;
    CHelpAction action_;
};

TEST(CHelpActionColoursTest, NamesMapToConsoleAttributesCaseInsensitively)
{
    const std::pair<const char*, int> cases[] = {
        {"black", 0},         {"lake blue", 3},  {"white", 7},        {"gray", 8},
        {"light green2", 11}, {"LIGHT RED", 12}, {"Light White", 15}, {"no such colour", 7},
    };
    // Case is ignored, and an unknown name falls back to 7, the same value as white.
    for (const auto& [name, attribute] : cases)
        EXPECT_EQ(CHelpAction::ColourAttribute(name), attribute) << name;
}

TEST_F(CHelpActionTest, ConsoleLineIsWrittenInItsColour)
{
    EXPECT_EQ(Dispatch({"hello", "LIGHT RED"}), CConsole::ColourSequence("light red") + "hello\x1b[0m\n");
}

// 79 = 4 × 16 + 15, and 15 is the attribute ColourAttribute gives "Light White", hence that
// colour's sequence.
TEST_F(CHelpActionTest, NumberNamesTakeTheAttributeFromTheThirdParameter)
{
    // 79 is white on red; the terminal shows its foreground, light white.
    EXPECT_EQ(Dispatch({"alarm", "index", "79"}), CConsole::ColourSequence("light white") + "alarm\x1b[0m\n");
}

TEST_F(CHelpActionTest, UnknownColourOrNoColourWritesPlainText)
{
    EXPECT_EQ(Dispatch({"one", "mauve"}), "one\n");
    EXPECT_EQ(Dispatch({"two"}), "one\ntwo\n");
    // A number name without the number it announces keeps the default.
    EXPECT_EQ(Dispatch({"three", "color"}), "one\ntwo\nthree\n");
}

TEST_F(CHelpActionTest, HiddenConsoleWritesNothing)
{
    console_.Hide();
    // The message is still taken off the queue though nothing is printed.
    EXPECT_EQ(Dispatch({"quiet", "red"}), "");
    EXPECT_EQ(bus_.QueueLength(), 0);
}

TEST_F(CHelpActionTest, TakesItsRangeAndLeavesTheRest)
{
    // Only 27 to 31 are taken; 26 and 32 stay, in posting order.
    for (int id : {26, 27, 28, 29, 30, 31, 32})
        bus_.PostWithParams(id, {"x", "red"});
    action_.ProcessMessages(&bus_);
    ParamList params;
    EXPECT_EQ(bus_.PopFront(params), 26);
    EXPECT_EQ(bus_.PopFront(params), 32);
    EXPECT_EQ(bus_.QueueLength(), 0);
    for (int id = 27; id <= 31; ++id)
        EXPECT_FALSE(bus_.HasMessage(id)) << id;
}

TEST_F(CHelpActionTest, CommandLineGoesToTheCommandHandler)
{
    std::vector<std::string> commands;
    // The handler receives the line exactly as posted, without parsing.
    action_.SetCommandHandler([&commands](const std::string& line) { commands.push_back(line); });
    bus_.Post(Msg::CommandLine, "%s", "tumblekin://doaction/id=20&url=/3/");
    action_.ProcessMessages(&bus_);
    EXPECT_EQ(commands, std::vector<std::string>{"tumblekin://doaction/id=20&url=/3/"});
}

TEST_F(CHelpActionTest, CommandLineWithoutHandlerIsOnlyLogged)
{
    bus_.Post(Msg::CommandLine, "%s", "tumblekin://doaction/id=17");
    action_.ProcessMessages(&bus_);
    // The log line is taken by the same scan and written to the console.
    EXPECT_NE(out_.str().find("tumblekin://doaction/id=17"), std::string::npos);
    EXPECT_EQ(bus_.QueueLength(), 0);
}
} // namespace

#include "app/protocol/ProtocolCommand.h"

#include <gtest/gtest.h>

namespace
{
struct ParseCase
{
    const char* text;
    ProtocolCommand::Kind kind;
    const char* eventName;
    int id;
    const char* params;
};

const ParseCase kCases[] = {
    // Events: the two closing characters are dropped; a closing quote counts as a blank.
    {"tumblekin://EVENT/Eat/", ProtocolCommand::Event, "Ea", 0, ""},
    {"\"tumblekin://EVENT/Eat/\"", ProtocolCommand::Event, "Eat", 0, ""},
    {"tumblekin://event/Sleep/x", ProtocolCommand::Event, "Sleep", 0, ""},
    {"tumblekin://EVENT/Eat/&doAction/id=3", ProtocolCommand::Event, "Ea", 0, ""},
    {"tumblekin://EVENT/ab", ProtocolCommand::None, "", 0, ""},
    {"tumblekin://EVENT/", ProtocolCommand::None, "", 0, ""},
    // "EVENT" wins even when "doAction" comes first.
    {"tumblekin://doAction/id=3&EVENT/Run/x", ProtocolCommand::Event, "Run", 0, ""},
    // Actions.
    {"tumblekin://doaction/id=16&action=doshit", ProtocolCommand::Action, "", 16, "action=doshit"},
    {"tumblekin://doAction/ID=7&bone=1&item=2&", ProtocolCommand::Action, "", 7, "bone=1&item=2&"},
    {"tumblekin://doAction/id=6", ProtocolCommand::Action, "", 6, ""},
    {"tumblekin://doAction/id=abc&x=1", ProtocolCommand::Action, "", 0, "x=1"},
    {"tumblekin://doAction/id=12x", ProtocolCommand::Action, "", 12, ""},
    // The parameters start at the first '&' of the whole text, wherever "doAction" is.
    {"a=1&tumblekin://doAction/id=4&skin=2", ProtocolCommand::Action, "", 4, "tumblekin://doAction/id=4&skin=2"},
    // Malformed: no keyword, no slash after it, no id, an empty id, the id outside the action's value.
    {"", ProtocolCommand::None, "", 0, ""},
    {"tumblekin://hello", ProtocolCommand::None, "", 0, ""},
    {"tumblekin://doAction?id=3", ProtocolCommand::None, "", 0, ""},
    {"tumblekin://doAction/", ProtocolCommand::None, "", 0, ""},
    {"tumblekin://doAction/id=", ProtocolCommand::None, "", 0, ""},
    {"tumblekin://doAction/id=&x=1", ProtocolCommand::None, "", 0, ""},
    {"tumblekin://doAction/x&id=3", ProtocolCommand::None, "", 0, ""},
    {"tumblekin://doAction/id:3", ProtocolCommand::None, "", 0, ""},
};

TEST(ProtocolCommandTest, ParsesTheTableOfCommands)
{
    for (const ParseCase& c : kCases)
    {
        const ProtocolCommand command = ProtocolCommand::Parse(c.text);
        EXPECT_EQ(command.kind, c.kind) << c.text;
        EXPECT_EQ(command.eventName, c.eventName) << c.text;
        EXPECT_EQ(command.actionId, c.id) << c.text;
        EXPECT_EQ(command.params, c.params) << c.text;
    }
}

TEST(ProtocolCommandTest, KeepsTheEventNameAsALinkWritesIt)
{
    EXPECT_EQ(ProtocolCommand::Parse("tumblekin://EVENT/close/").eventNameAsWritten, "close");
    EXPECT_EQ(ProtocolCommand::Parse("\"tumblekin://EVENT/Eat/\"").eventNameAsWritten, "Eat");
    EXPECT_EQ(ProtocolCommand::Parse("tumblekin://EVENT/Sleep/x").eventNameAsWritten, "Sleep");
    EXPECT_EQ(ProtocolCommand::Parse("tumblekin://EVENT/Run&doAction/id=3").eventNameAsWritten, "Run");
}
} // namespace

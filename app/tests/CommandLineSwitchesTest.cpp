/*
 * Checks CSystemSetting::ParseCommandLine and the helpers ParseSwitchStringUntil and
 * ParseSwitchInt. Each table row gives a command line, the field to read back through Field, and
 * the expected text. Field writes booleans as 1 or 0 and joins the user name, password and save
 * flag with |. The rows fix the parser as it stands, including switch names matched inside longer
 * names.
 */
#include "app/settings/CommandLineSwitches.h"
#include "app/settings/CSystemSetting.h"

#include <gtest/gtest.h>

namespace
{
struct SwitchCase
{
    const char* line;
    const char* check; // which field the case looks at
    std::string expected;
};

// Unknown names give ?, so a mistyped check fails rather than passing.
std::string Field(const CSystemSetting& s, const std::string& name)
{
    if (name == "port")
        return std::to_string(s.port);
    if (name == "server")
        return s.server;
    if (name == "offline")
        return s.offline ? "1" : "0";
    if (name == "logging")
        return s.logging ? "1" : "0";
    if (name == "autoLogin")
        return s.autoLogin ? "1" : "0";
    if (name == "user")
        return s.currentAccount.name + "|" + s.currentAccount.password + "|" + (s.savePassword ? "1" : "0");
    if (name == "ogre")
        return s.ogre ? "1" : "0";
    return "?";
}

class CommandLineSwitchesTableTest : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P(CommandLineSwitchesTableTest, AppliesTheSwitchAsWritten)
{
    // The settings path does not exist. Rows with a malformed switch then expect port 80 and
    // server 127.0.0.1.
    CSystemSetting settings("/nonexistent");
    settings.ParseCommandLine(GetParam().line);
    EXPECT_EQ(Field(settings, GetParam().check), GetParam().expected) << GetParam().line;
}

// A port needs : or = followed by digits, and port=70000 comes out as 70000 - 65536 = 4464.
// NOCONNECT alone sets offline. With a value, only Yes or T, in any case, sets it.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineSwitchesTableTest,
    ::testing::Values(SwitchCase{"PORT:8080", "port", "8080"}, SwitchCase{"PORT:0", "port", "0"},
                      SwitchCase{"PORT:abc", "port", "80"}, SwitchCase{"PORT", "port", "80"},
                      SwitchCase{"PORT/8080", "port", "80"}, SwitchCase{"port=70000", "port", "4464"},
                      SwitchCase{"IP/10.1.2.3", "server", "10.1.2.3"},
                      SwitchCase{"ip=Pet.Example.org", "server", "Pet.Example.org"},
                      SwitchCase{"IP", "server", "127.0.0.1"}, SwitchCase{"NOCONNECT", "offline", "1"},
                      SwitchCase{"NOCONNECT:no", "offline", "0"}, SwitchCase{"NOCONNECT:maybe", "offline", "0"},
                      SwitchCase{"noconnect:Yes", "offline", "1"}, SwitchCase{"NOCONNECT:T", "offline", "1"},
                      // The LOG lookup finds the name inside AUTOLOGIN first and sees "IN:1".
                      SwitchCase{"AUTOLOGIN:1 LOG:1", "logging", "0"},
                      SwitchCase{"AUTOLOGIN:1 LOG:1", "autoLogin", "1"}, SwitchCase{"LOG:Y", "logging", "1"},
                      // PASSWORD is found inside SAVEPASSWORD first: the password becomes "0".
                      SwitchCase{"USER:Anna SAVEPASSWORD:0 PASSWORD:secret", "user", "Anna|0|0"},
                      SwitchCase{"USER:Anna PASSWORD:Secret", "user", "Anna|Secret|1"},
                      SwitchCase{"USER:Anna", "user", "Anna||0"}, SwitchCase{"PASSWORD:x", "user", "||0"},
                      SwitchCase{"/path/to/OGRE", "ogre", "1"}, SwitchCase{"OGRE:FALSE", "ogre", "0"}));

TEST(CommandLineSwitchesTest, StringUntilKeepsTheTextBeforeTheStop)
{
    std::string out = "unchanged";
    // Takes the text after SETTING: up to the first comma.
    EXPECT_TRUE(ParseSwitchStringUntil(out, "SETTING", "SETTING:/a/b.cfg,rest", ','));
    EXPECT_EQ(out, "/a/b.cfg");
    EXPECT_FALSE(ParseSwitchStringUntil(out, "MISSING", "SETTING:/a", ','));
    EXPECT_EQ(out, "/a/b.cfg");
}

TEST(CommandLineSwitchesTest, IntNeedsColonOrEqualsAndDigits)
{
    int out = 5;
    // N: and N:00x are refused, while N=-12abc yields -12, so a sign is read and trailing letters
    // after the digits are dropped.
    EXPECT_FALSE(ParseSwitchInt(out, "N", "N:"));
    EXPECT_FALSE(ParseSwitchInt(out, "N", "N:00x"));
    EXPECT_TRUE(ParseSwitchInt(out, "N", "N=-12abc"));
    EXPECT_EQ(out, -12);
}
} // namespace

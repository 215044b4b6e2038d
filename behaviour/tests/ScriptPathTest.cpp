/*
 * Checks IsScriptNameInsideFolder on a table of names: plain or nested relative names, even
 * "..a.lua", pass; empty, parent-escaping, absolute, backslash, drive, doubled-slash and
 * trailing-slash names fail.
 */
#include "behaviour/ScriptPath.h"

#include <gtest/gtest.h>

#include <utility>

TEST(ScriptPathTest, RefusesNamesThatLeaveTheFolder)
{
    const std::pair<const char*, bool> cases[] = {
        {"a.lua", true},     {"sub/a.lua", true},    {"..a.lua", true},   {"", false},
        {"../a.lua", false}, {"sub/../../a", false}, {"/abs.lua", false}, {"sub\\a.lua", false},
        {"C:a.lua", false},  {"sub//a.lua", false},  {"sub/", false},     {"..", false},
    };
    for (const auto& [name, inside] : cases)
        EXPECT_EQ(inside, IsScriptNameInsideFolder(name)) << name;
}

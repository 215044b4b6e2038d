/*
 * Checks NetTrayChoice::Choose against a table: each case fills a pet record's status text and the
 * connection, login, pause and do-not-disturb inputs, and expects the exact list of icon ids in
 * order.
 */
#include "app/net/NetTrayChoice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct TrayCase
{
    const char* label;
    int connectionState;
    bool loggedIn;
    bool pauseGrowth;
    int doNotDisturb;
    const char* status;
    std::vector<int> icons;
};

class NetTrayChoiceTest : public ::testing::TestWithParam<TrayCase>
{
};
} // namespace

TEST_P(NetTrayChoiceTest, ChoosesTheIcons)
{
    const TrayCase& c = GetParam();
    PetDog dog;
    // The status texts are at most 12 characters; in this table a leading 1 yields 2096 in the
    // 12-character text but not in the 11-character one.
    std::strcpy(dog.statusText, c.status);
    NetTrayChoice::Inputs in;
    in.connectionState = c.connectionState;
    in.loggedIn = c.loggedIn;
    in.pauseGrowth = c.pauseGrowth;
    in.doNotDisturb = c.doNotDisturb;
    EXPECT_EQ(NetTrayChoice::Choose(in, dog), c.icons);
}

// Each instance is named by its label, so labels must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(
    Table, NetTrayChoiceTest,
    ::testing::Values(TrayCase{"lost", 3, false, true, 2, "100000100000", {2092, 2091}},
                      TrayCase{"loggingIn", 5, true, false, 0, "", {2092, 2091}},
                      TrayCase{"loggedInPlain", 1, true, false, 0, "000000000000", {2091}},
                      TrayCase{"loggedOut", 0, false, false, 0, "", {2092}},
                      TrayCase{"working", 1, true, false, 0, "100000000000", {2096}},
                      TrayCase{"pauseReplacesWork", 1, true, true, 0, "100000000000", {2093}},
                      TrayCase{"doNotDisturbWins", 1, true, true, 1, "100000000000", {2094}},
                      TrayCase{"flagAlone", 1, true, false, 0, "000001000000", {2091, 2095}},
                      TrayCase{"flagAfterDoNotDisturb", 1, true, false, 2, "000001000000", {2094, 2091, 2095}},
                      TrayCase{"shortTextHasNoWorkFlag", 1, true, false, 0, "10001000000", {2091, 2095}}),
    [](const ::testing::TestParamInfo<TrayCase>& info) { return info.param.label; });

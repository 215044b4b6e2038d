/*
 * Tests how StateOdds keeps its Total through inserts and removals, refuses repeated or unknown
 * names, and lets PickNextState draw by weight. The draw comes from a ScriptedRandom installed
 * with hl::ScopedServices, so each parameter case fixes the one random value and the expected
 * state name.
 */
#include "behaviour/StateTransitOdds.h"
#include "behaviour/tests/BehaviourTestSupport.h"

#include <gtest/gtest.h>

using behaviourtest::ScriptedRandom;

TEST(StateOddsTest, InsertAndRemoveKeepTheTotalAndRefuseRepeats)
{
    StateOdds odds("c_Stand", 2.0f);
    EXPECT_EQ(0, odds.InsertTransition("c_Sit", 1.0f));
    EXPECT_EQ(1, odds.InsertTransition("c_Sit", 5.0f)); // the first weight stays
    EXPECT_EQ(0, odds.InsertTransition("c_Grovel", 3.0f));
    // Total 4 is c_Sit's first weight 1 plus c_Grovel's 3; the refused repeat adds nothing, and
    // the constructor's 2.0 is a duration, not a weight.
    EXPECT_FLOAT_EQ(4.0f, odds.Total);
    EXPECT_FLOAT_EQ(1.0f, odds.Transitions.at("c_Sit"));

    // An unknown name returns 1 and leaves Total alone; each known removal subtracts its weight,
    // so 4 - 3 - 1 leaves 0.
    EXPECT_EQ(1, odds.RemoveTransition("c_Stand_Walk"));
    EXPECT_EQ(0, odds.RemoveTransition("c_Grovel"));
    EXPECT_EQ(0, odds.RemoveTransition("c_Sit"));
    EXPECT_FLOAT_EQ(0.0f, odds.Total);
    EXPECT_TRUE(odds.Transitions.empty());
}

struct PickCase
{
    const char* label;
    std::vector<std::pair<std::string, float>> transitions;
    std::vector<std::string> removed;
    int draw;
    const char* expected;
    friend void PrintTo(const PickCase& c, std::ostream* os) { *os << c.label; }
};

class StateOddsPickNextStateTest : public ::testing::TestWithParam<PickCase>
{
};

TEST_P(StateOddsPickNextStateTest, DrawsByWeightInNameOrder)
{
    const PickCase& c = GetParam();
    ScriptedRandom random;
    random.values = {c.draw};
    hl::Services services = hl::Services::current();
    services.random = &random;
    hl::ScopedServices scope(services);

    // The state is named c_Sit, yet every case where no transition is drawn expects "c_Stand", so
    // the fallback does not come from the state's own name.
    StateOdds odds("c_Sit", 1.0f);
    for (const auto& [name, weight] : c.transitions)
        odds.InsertTransition(name, weight);
    for (const auto& name : c.removed)
        odds.RemoveTransition(name);
    // With weights 1 and 3, draw 8191 gives r = 8191 * 4 / 32767 ≈ 0.9999, inside a_light's share,
    // and 8192 gives 32768 / 32767 ≈ 1.00003, which lands on b_heavy.
    EXPECT_EQ(c.expected, odds.PickNextState());
    EXPECT_TRUE(random.values.empty()) << "exactly one draw";
}

// Weights 1 ("a_light") and 3 ("b_heavy"), total 4: r = draw * 4 / 32767.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateOddsPickNextStateTest,
    ::testing::Values(PickCase{"lowest draw takes the first name", {{"a_light", 1}, {"b_heavy", 3}}, {}, 0, "a_light"},
                      PickCase{"r just below 1", {{"a_light", 1}, {"b_heavy", 3}}, {}, 8191, "a_light"},
                      PickCase{"r just above 1", {{"a_light", 1}, {"b_heavy", 3}}, {}, 8192, "b_heavy"},
                      PickCase{"heavy name sorting first", {{"z_light", 1}, {"a_heavy", 3}}, {}, 8191, "a_heavy"},
                      PickCase{"r equal to the total", {{"a_light", 1}, {"b_heavy", 3}}, {}, 32767, "c_Stand"},
                      PickCase{"no transitions", {}, {}, 12345, "c_Stand"},
                      PickCase{"only transition removed", {{"a_light", 1}}, {"a_light"}, 0, "c_Stand"},
                      PickCase{"zero weights", {{"a_zero", 0}, {"b_zero", 0}}, {}, 32767, "c_Stand"}),
    [](const ::testing::TestParamInfo<PickCase>& info)
    {
        // Labels become test names with each non-alphanumeric character replaced by '_', e.g. "r
        // just below 1" gives "r_just_below_1".
        std::string name = info.param.label;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

/*
 * Tests StateTransitOdds: a repeated InsertState returns 1 and keeps the first duration, and
 * InsertTransition returns 1 for an unknown source state, without creating it, or for a repeat.
 */
#include "behaviour/StateTransitOdds.h"

#include <gtest/gtest.h>

TEST(StateTransitOddsTest, InsertsStatesOnceAndTransitionsOnlyFromKnownStates)
{
    StateTransitOdds table;
    EXPECT_EQ(0, table.InsertState("c_Stand", 2.0f));
    EXPECT_EQ(1, table.InsertState("c_Stand", 9.0f));
    EXPECT_FLOAT_EQ(2.0f, table.States.at("c_Stand").Duration);
    EXPECT_EQ(1, table.InsertTransition("c_Sit", "c_Stand", 1.0f));
    EXPECT_EQ(1u, table.States.size());
    EXPECT_EQ(0, table.InsertTransition("c_Stand", "c_Sit", 1.0f));
    EXPECT_EQ(1, table.InsertTransition("c_Stand", "c_Sit", 2.0f));
}

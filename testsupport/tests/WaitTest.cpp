// The waits for a value that comes to rest and the watch over a while: what they return and when they give up.
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int Millis(Clock::time_point since)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

bool WithinTwo(int rest, int now)
{
    return std::abs(now - rest) <= 2;
}

// A value that wobbles within the tolerance is at rest: the wait ends once it has stayed near its first sample
// for the still time, with the last sample.
TEST(WaitTest, AWobbleWithinTheToleranceIsAtRest)
{
    const std::vector<int> wobble = {10, 11, 9, 12, 10, 8};
    size_t i = 0;
    const auto start = Clock::now();
    const std::optional<int> rest =
        hltest::WaitUntilSteady([&] { return wobble[i++ % wobble.size()]; }, WithinTwo, 100, 5000, 10);
    ASSERT_TRUE(rest.has_value());
    EXPECT_TRUE(WithinTwo(10, *rest));
    EXPECT_GE(Millis(start), 100);
    EXPECT_LT(Millis(start), 4000);
}

// A jump beyond the tolerance starts the still time again from the sample after the jump.
TEST(WaitTest, AJumpStartsTheStillTimeAgain)
{
    const auto start = Clock::now();
    const auto moving = [&] { return Millis(start) < 150 ? 0 : 50; };
    const std::optional<int> rest = hltest::WaitUntilSteady(moving, WithinTwo, 200, 5000, 10);
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(50, *rest);
    EXPECT_GE(Millis(start), 350);
}

// A value that never rests gives none once the time is up, and a sample never near its anchor never counts.
TEST(WaitTest, AValueThatNeverRestsGivesNone)
{
    int step = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(hltest::WaitUntilSteady([&] { return step += 5; }, WithinTwo, 50, 300, 10).has_value());
    EXPECT_GE(Millis(start), 300);
}

// The watch looks at least once, and keeps looking for the whole while.
TEST(WaitTest, TheWatchLooksForTheWholeWhile)
{
    int looks = 0;
    hltest::WatchFor([&] { ++looks; }, 0, 10);
    EXPECT_EQ(1, looks);
    looks = 0;
    const auto start = Clock::now();
    hltest::WatchFor([&] { ++looks; }, 200, 20);
    EXPECT_GE(Millis(start), 200);
    EXPECT_GE(looks, 3);
}
} // namespace

#include "ui/browser/HostTimeSplit.h"
#include "ui/browser/ProcessorShare.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
/// One round of samples: the host's time so far and each renderer's.
struct Round
{
    double host;
    std::map<long, double> renderers;
};

struct SplitCase
{
    const char* name;
    std::vector<Round> rounds;
    std::map<long, double> costs; // after the last round
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostTimeSplitTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(HostTimeSplitTest, ChargesThePagesThatKeepTheHostBusy)
{
    HostTimeSplit split;
    std::map<long, double> costs;
    for (const Round& round : GetParam().rounds)
        costs = split.Add(round.host, round.renderers);
    ASSERT_EQ(costs.size(), GetParam().costs.size());
    for (const auto& [pid, cost] : GetParam().costs)
        EXPECT_NEAR(costs[pid], cost, 1e-9) << "renderer " << pid;
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, HostTimeSplitTest,
    testing::Values(
        SplitCase{"one busy page pays for the host", {{0, {{1, 0}}}, {1, {{1, 0.5}}}}, {{1, 1.5}}},
        SplitCase{"a page that rests pays nothing beside a busy one",
                  {{0, {{1, 0}, {2, 0}}}, {0.9, {{1, 0.4}, {2, 0}}}},
                  {{1, 1.3}, {2, 0}}},
        SplitCase{"two busy pages share the host by their time",
                  {{0, {{1, 0}, {2, 0}}}, {0.6, {{1, 0.3}, {2, 0.1}}}},
                  {{1, 0.75}, {2, 0.25}}},
        SplitCase{"the host's time while no page works is nobody's", {{0, {{1, 0}}}, {0.5, {{1, 0}}}}, {{1, 0}}},
        SplitCase{
            "a renderer seen anew starts at nothing", {{0, {{1, 0}}}, {1, {{1, 0.5}, {2, 7}}}}, {{1, 1.5}, {2, 0}}},
        SplitCase{"a renderer missing from a round is forgotten", {{0, {{1, 0}}}, {1, {}}, {2, {{1, 5}}}}, {{1, 0}}},
        SplitCase{
            "a count that goes back spends nothing", {{0, {{1, 1}}}, {1, {{1, 0.5}}}, {2, {{1, 1.5}}}}, {{1, 1.5}}}));

// A page that navigates without pause keeps the host and its renderer busy by turns, each below the bound alone:
// together they are over it, and the page is found at the end of the span. The tip beside it, resting, is not.
TEST(HostTimeSplitBoundTest, APageThatKeepsTheHostBusyIsOverTheBoundAndOneThatRestsIsNot)
{
    HostTimeSplit split;
    ProcessorShare share(0.8, 10);
    double host = 0, storm = 0, tip = 0;
    double endedAt = -1;
    for (int now = 0; now <= 30 && endedAt < 0; ++now)
    {
        for (const auto& [pid, cost] : split.Add(host, {{1, storm}, {2, tip}}))
            if (share.Add(pid, now, cost))
            {
                EXPECT_EQ(pid, 1) << "the resting page was found over the bound";
                endedAt = now;
            }
        host += 0.5;
        storm += 0.45;
        tip += 0.01;
    }
    EXPECT_DOUBLE_EQ(endedAt, 10);
}
} // namespace

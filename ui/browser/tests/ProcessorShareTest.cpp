#include "ui/browser/ProcessorShare.h"
#include "ui/browser/ProcessorTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double kShare = 0.8;
constexpr double kSpan = 10;

/// A stretch of a process's life: for `seconds` it uses `share` of a processor.
struct Stretch
{
    double seconds;
    double share;
};

struct ShareCase
{
    const char* name;
    std::vector<Stretch> life;
    double step;    // seconds between samples
    double endedAt; // the sample time at which the process is found over its share, -1 for never
};

void PrintTo(const ShareCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessorShareTest : public testing::TestWithParam<ShareCase>
{
};

/// The time of the first sample found over the share, -1 when none is.
double FirstOver(ProcessorShare& watch, long pid, const std::vector<Stretch>& life, double step)
{
    double end = 0;
    for (const Stretch& stretch : life)
        end += stretch.seconds;
    for (double now = 0; now <= end + 1e-9; now += step)
    {
        // The busy time so far: each stretch's share over the part of it that has passed.
        double busy = 0, start = 0;
        for (const Stretch& stretch : life)
        {
            busy += stretch.share * std::clamp(now - start, 0.0, stretch.seconds);
            start += stretch.seconds;
        }
        if (watch.Add(pid, now, busy))
            return now;
    }
    return -1;
}

TEST_P(ProcessorShareTest, EndsOnlyWorkHeldForAWholeSpan)
{
    ProcessorShare watch(kShare, kSpan);
    EXPECT_DOUBLE_EQ(FirstOver(watch, 7, GetParam().life, GetParam().step), GetParam().endedAt);
}

INSTANTIATE_TEST_SUITE_P(Samples, ProcessorShareTest,
                         testing::Values(ShareCase{"an idle page", {{60, 0.01}}, 1, -1},
                                         ShareCase{"a start-up burst of 3 s, then rest", {{3, 1.0}, {60, 0.02}}, 1, -1},
                                         ShareCase{"a start-up burst of 7 s, then rest", {{7, 1.0}, {60, 0.0}}, 1, -1},
                                         ShareCase{"a spin from the start", {{60, 1.0}}, 1, 10},
                                         ShareCase{"a spin after a quiet start", {{5, 0.0}, {60, 1.0}}, 1, 14},
                                         ShareCase{"a spin just under the share", {{60, 0.75}}, 1, -1},
                                         ShareCase{"a spin just over the share", {{60, 0.85}}, 1, 10},
                                         ShareCase{"spins of 5 s between rests of 5 s",
                                                   {{5, 1}, {5, 0}, {5, 1}, {5, 0}, {5, 1}, {5, 0}},
                                                   1,
                                                   -1},
                                         ShareCase{"a spin sampled late, every 3 s", {{60, 1.0}}, 3, 12},
                                         ShareCase{"a spin sampled every 250 ms", {{60, 1.0}}, 0.25, 10}));

TEST(ProcessorShareRenderersTest, EachRendererIsJudgedOnItsOwnSamples)
{
    ProcessorShare watch(kShare, kSpan);
    // Two renderers side by side: one spins, one rests. Only the spinner is over its share.
    for (int now = 0; now < 10; ++now)
    {
        EXPECT_FALSE(watch.Add(100, now, 0.95 * now)) << "at " << now;
        EXPECT_FALSE(watch.Add(200, now, 0.05 * now)) << "at " << now;
    }
    EXPECT_TRUE(watch.Add(100, 10, 9.5));
    EXPECT_FALSE(watch.Add(200, 10, 0.5));
    EXPECT_NEAR(watch.Share(100), 0.95, 1e-9);
    EXPECT_NEAR(watch.Share(200), 0.05, 1e-9);

    // The spinner ended and forgotten, a new renderer of that page starts with no history, even one that gets
    // the ended one's pid.
    watch.Forget(100);
    EXPECT_DOUBLE_EQ(watch.Share(100), -1);
    EXPECT_FALSE(watch.Add(100, 11, 0.0));
    EXPECT_FALSE(watch.Add(100, 12, 1.0));
    EXPECT_DOUBLE_EQ(watch.Share(100), -1);
}

TEST(ProcessorShareRenderersTest, ACountThatGoesBackCountsAsNoTime)
{
    // A spinner whose count drops by a second (a thread of it ended) keeps its history: it is judged at the
    // end of its first span, as one that never dropped.
    ProcessorShare watch(kShare, kSpan);
    for (int now = 0; now <= 5; ++now)
        EXPECT_FALSE(watch.Add(300, now, now));
    EXPECT_FALSE(watch.Add(300, 6, 4));
    for (int now = 7; now < 10; ++now)
        EXPECT_FALSE(watch.Add(300, now, now - 1)) << "at " << now;
    EXPECT_TRUE(watch.Add(300, 10, 9));
    EXPECT_NEAR(watch.Share(300), 0.9, 1e-9);
}

TEST(ProcessorTimeTest, CountsTheTimeEveryThreadOfAProcessRanAndNothingForAnUnknownOne)
{
    const double ranBefore = ProcessorTime::RanSeconds(::getpid());
    const double wantedBefore = ProcessorTime::WantedSeconds(::getpid());
    ASSERT_GE(ranBefore, 0);
    ASSERT_GE(wantedBefore, ranBefore);
    // A thread other than the first spins for half a second: its time is the process's. It wanted the
    // processor all along, whether it ran or waited for it; on a busy machine it ran for less.
    std::atomic<bool> stop{false};
    std::thread spinner(
        [&stop]
        {
            volatile unsigned spin = 0;
            while (!stop)
                spin = spin + 1;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double wanted = ProcessorTime::WantedSeconds(::getpid()) - wantedBefore;
    const double ran = ProcessorTime::RanSeconds(::getpid()) - ranBefore;
    stop = true;
    spinner.join();
    EXPECT_GE(wanted, 0.45);
    EXPECT_GT(ran, 0);
    for (const long pid : {0L, -5L})
    {
        EXPECT_DOUBLE_EQ(ProcessorTime::RanSeconds(pid), -1);
        EXPECT_DOUBLE_EQ(ProcessorTime::WantedSeconds(pid), -1);
    }
}
} // namespace

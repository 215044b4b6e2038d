/*
 * Checks DownloadStats::Compute against a table of cases. Each case gives the total and received
 * bytes and a rate in bytes per second, along with the expected rate text, amount text, remaining
 * minutes and seconds, and percent.
 */
#include "renewhand/DownloadStats.h"

#include <gtest/gtest.h>
#include <ostream>

namespace
{
// One row of the table; name is also the gtest case name and the printed label.
struct StatsCase
{
    const char* name;
    std::uint32_t total;
    double rate;
    std::uint32_t received;
    const char* rateText;
    const char* amount;
    unsigned minutes;
    unsigned seconds;
    int percent;
};

void PrintTo(const StatsCase& c, std::ostream* os)
{
    *os << c.name;
}

class DownloadStatsTest : public ::testing::TestWithParam<StatsCase>
{
};

TEST_P(DownloadStatsTest, ShowsWhatThePageShows)
{
    const StatsCase& c = GetParam();
    const DownloadStats s = DownloadStats::Compute(c.total, c.rate, c.received);
    EXPECT_EQ(s.rate, c.rateText);
    EXPECT_EQ(s.amount, c.amount);
    EXPECT_EQ(s.minutes, c.minutes);
    EXPECT_EQ(s.seconds, c.seconds);
    EXPECT_EQ(s.percent, c.percent);
}

// In Resumed, 700 KB remain at 1 KB/s, which is 700 s and shows as 11 min 40 s. Two hours or a
// zero rate show the cap of 99:59. A one-byte total shows as 0 KB and 100 percent.
INSTANTIATE_TEST_SUITE_P(
    Figures, DownloadStatsTest,
    ::testing::Values(StatsCase{"Resumed", 1000 * 1024, 1024, 300 * 1024, "1.00", "300 KB/1000 KB", 11, 40, 30},
                      StatsCase{"RateWithTwoDecimals", 1000 * 1024, 1536, 0, "1.50", "0 KB/1000 KB", 11, 6, 0},
                      StatsCase{"TwoHoursShowTheLongest", 7200 * 1024, 1024, 0, "1.00", "0 KB/7200 KB", 99, 59, 0},
                      StatsCase{"NothingArriving", 1000 * 1024, 0, 10 * 1024, "0.00", "10 KB/1000 KB", 99, 59, 1},
                      StatsCase{"ServerSaidNoSize", 1, 0, 4096, "0.00", "4 KB/0 KB", 99, 59, 100},
                      StatsCase{"Complete", 2048, 4096, 2048, "4.00", "2 KB/2 KB", 0, 0, 100}),
    [](const ::testing::TestParamInfo<StatsCase>& info) { return std::string(info.param.name); });
} // namespace

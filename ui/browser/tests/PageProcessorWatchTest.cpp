// The pages' processor bound on a machine of the test's making: a page pays for its renderer's time and for the
// part of the host's and its helpers' time it caused, and is ended once that kept over the bound for the span.
#include "ui/browser/host/PageProcessorWatch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
constexpr pid_t kHost = 100;
constexpr pid_t kResting = 201; // a page that rests
constexpr pid_t kWorking = 202; // the page under test
constexpr pid_t kHelper = 300;  // a process of the engine below the host that is no page's renderer

/// Each process's use of a processor, as shares of a second of the clock.
struct Use
{
    double ran;
    double waited;
};

struct WatchCase
{
    const char* name;
    std::map<pid_t, Use> use; // processes not named rest
    pid_t ended;              // the renderer ended, 0 for none within a minute
    int at;                   // the second it is ended at
    const char* verb;
};

void PrintTo(const WatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class PageProcessorWatchTest : public testing::TestWithParam<WatchCase>
{
};

TEST_P(PageProcessorWatchTest, EndsTheRendererOfAPageThatCostMoreThanItsShare)
{
    double now = 0;
    std::vector<long> ended;
    const std::map<pid_t, Use>& use = GetParam().use;
    const auto seconds = [&](long pid, bool wanted)
    {
        for (const long gone : ended)
            if (gone == pid)
                return -1.0;
        const auto found = use.find(static_cast<pid_t>(pid));
        const Use rate = found == use.end() ? Use{0, 0} : found->second;
        return now * (rate.ran + (wanted ? rate.waited : 0));
    };
    PageProcessorWatch::Processes machine{
        kHost,
        [](pid_t pid) {
            return pid == kHost ? std::vector<pid_t>{kResting, kWorking, kHelper} : std::vector<pid_t>{};
        },
        [&](long pid) { return seconds(pid, false); },
        [&](long pid) { return seconds(pid, true); },
        [&](long pid) { ended.push_back(pid); },
        [&] { return now; }};
    PageProcessorWatch watch(machine);
    QObject resting, working;
    std::vector<std::string> lines;
    const auto log = [&](const std::string& line) { lines.push_back(line); };
    watch.Watch(
        &resting, [] { return long{kResting}; }, [] { return std::string("http://127.0.0.1/resting"); }, log);
    watch.Watch(
        &working, [] { return long{kWorking}; }, [] { return std::string("http://127.0.0.1/working"); }, log);

    for (; now <= 60 && ended.empty(); ++now)
        watch.Check();
    if (!GetParam().ended)
    {
        EXPECT_EQ(ended, std::vector<long>{}) << (lines.empty() ? "" : lines.front());
        return;
    }
    ASSERT_EQ(ended, std::vector<long>{GetParam().ended});
    EXPECT_EQ(now - 1, GetParam().at);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(std::string("the page http://127.0.0.1/working ") + GetParam().verb + " ", 0), 0u)
        << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Machines, PageProcessorWatchTest,
    testing::Values(
        WatchCase{"every process rests", {{kResting, {0.01, 0}}, {kWorking, {0.02, 0}}}, 0, 0, ""},
        WatchCase{"a renderer that spins", {{kResting, {0.01, 0}}, {kWorking, {0.9, 0}}}, kWorking, 10, "used"},
        WatchCase{"the host busy for one page", {{kHost, {0.6, 0}}, {kWorking, {0.3, 0}}}, kWorking, 10, "used"},
        WatchCase{"a helper busy for one page", {{kHelper, {0.6, 0}}, {kWorking, {0.3, 0}}}, kWorking, 10, "used"},
        WatchCase{"the host busy for two pages alike",
                  {{kHost, {0.9, 0}}, {kResting, {0.2, 0}}, {kWorking, {0.2, 0}}},
                  0,
                  0,
                  ""},
        WatchCase{
            "a page that wants more than a busy machine gives it", {{kWorking, {0.4, 0.5}}}, kWorking, 30, "wanted"},
        WatchCase{"a page that wants its share and no more", {{kWorking, {0.4, 0.35}}}, 0, 0, ""}));
} // namespace

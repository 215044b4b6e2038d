/*
 * Tests the URLs the download reporter builds and hands to its URL opener: failure, done and
 * progress reports with percent-encoded text. Progress is sent only when the capped percentage
 * changes, and long name lists are split into several URLs.
 */
#include "patchwarden/DownloadReporter.h"
#include "platform/urlhandler/UrlPayload.h"

#include <gtest/gtest.h>

TEST(DownloadReporterTest, UrlsArePercentEncoded)
{
    hl::RecordingUrlOpener urls;
    hl::DownloadReporter reporter(urls, {"a b/c&d.txt", "风.lua"});
    EXPECT_EQ(reporter.FailureUrls(),
              std::vector<std::string>{"tumblekin://doaction/id=98&file=a%20b/c%26d.txt%20%E9%A3%8E.lua%20"});
    EXPECT_EQ(hl::DownloadReporter::DoneUrls({"x.lua"}),
              std::vector<std::string>{"tumblekin://doaction/id=99&file=x.lua%20"});
    EXPECT_EQ(hl::DownloadReporter::ProgressUrl("50%", "a=b"), "tumblekin://doaction/id=14&text=50%25&title=a%3Db");
}

TEST(DownloadReporterTest, PercentOnlyWhenItChangesAndNeverAbove100)
{
    hl::RecordingUrlOpener urls;
    hl::DownloadReporter reporter(urls, {"f"});
    // The expected total needs more than 32 bits: after 2 bytes the run sends 0%, after 3e9+2 it
    // sends 50%, after 6e9+2 it sends 100%, and the fifth call goes past the total, stays capped
    // at 100 and sends nothing.
    reporter.SetExpected(6'000'000'000ull); // beyond 32 bits
    reporter.AddReceived(1);
    reporter.AddReceived(1);
    reporter.AddReceived(3'000'000'000ull);
    reporter.AddReceived(3'000'000'000ull);
    reporter.AddReceived(3'000'000'000ull); // more than announced
    ASSERT_EQ(urls.urls.size(), 3u);
    EXPECT_EQ(urls.urls[0], hl::DownloadReporter::ProgressUrl("资源下载:0%", "请稍等"));
    EXPECT_EQ(urls.urls[1], hl::DownloadReporter::ProgressUrl("资源下载:50%", "请稍等"));
    EXPECT_EQ(urls.urls[2], hl::DownloadReporter::ProgressUrl("资源下载:100%", "请稍等"));

    hl::DownloadReporter nothingExpected(urls, {"f"});
    nothingExpected.SetExpected(0);
    nothingExpected.AddReceived(500);
    // With nothing expected, any received byte reads as 100%.
    EXPECT_EQ(nothingExpected.LastPercent(), 100);
}

TEST(DownloadReporterTest, LongReportsAreSplitIntoMessagesThatEachArriveWhole)
{
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i)
        names.push_back("particle/effect_number_" + std::to_string(i) + ".particle");
    const std::vector<std::string> parts = hl::DownloadReporter::DoneUrls(names);
    ASSERT_GT(parts.size(), 1u);
    const std::string prefix = "tumblekin://doaction/id=99&file=";
    std::string joined;
    for (const std::string& url : parts)
    {
        // Each part fits the payload limit and carries the full prefix, so joining the tails gives
        // back exactly the text one unsplit URL would hold.
        EXPECT_LE(url.size(), hl::UrlPayload::kMaxText);
        ASSERT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
        joined += url.substr(prefix.size());
    }
    std::string expected;
    for (const std::string& name : names)
        expected += name + "%20";
    EXPECT_EQ(joined, expected);
}

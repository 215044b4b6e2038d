/*
 * Runs QueryUpdateList against a local process that serves a chosen version list. Each case checks
 * whether an update is found, which list index results, and the single request line the server
 * logs. Entry and List build list documents, and each QueryCase pairs one document, a running
 * version and an index with the expected answer. A last test points the query at a port with no
 * server.
 */
#include "renewhand/QueryUpdateList.h"

#include "renewhand/tests/ServerProcess.h"

#include "platform/Services.h"
#include "platform/tests/TempRuntimeDir.h"
#include "testsupport/Wait.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
const std::string kDigest = "0123456789abcdef0123456789abcdef";

std::string Entry(const std::string& name, const std::string& version, const std::string& digest = kDigest)
{
    // Every entry claims size 12. The md5 field is left out entirely when digest is empty, which
    // is how MissingDigest is built.
    std::string text = R"({"fileName":")" + name + R"(","size":12,"version":")" + version + R"(","info":"修正")";
    if (!digest.empty())
        text += R"(,"md5":")" + digest + "\"";
    return text + "}";
}

std::string List(const std::vector<std::string>& entries)
{
    std::string text = R"({"forceToUpdate":"1.0.0.0","files":[)";
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += (i ? "," : "") + entries[i];
    return text + "]}";
}

struct QueryCase
{
    const char* name;
    std::string document;
    std::string running;
    std::uint32_t index;
    bool updateFound;
    std::uint32_t indexAfter;
};

void PrintTo(const QueryCase& c, std::ostream* os)
{
    *os << c.name;
}

class QueryUpdateListTest : public ::testing::TestWithParam<QueryCase>
{
protected:
    QueryUpdateListTest()
    {
        // The time is 29000000 minutes plus 59 seconds since 1970. The request path expects the
        // minute count alone, so the extra seconds check that it is truncated rather than rounded.
        clock_.setUnixTime(60 * 29000000LL + 59);
        services_.clock = &clock_;
        services_.http = &http_;
    }

    hl::test::TempRuntimeDir tmp_;
    hl::ManualClock clock_;
    hl::CurlHttpClient http_;
    hl::Services services_ = hl::Services::current();
};

TEST_P(QueryUpdateListTest, AnswersFromTheServedList)
{
    const QueryCase& c = GetParam();
    const std::string file = tmp_.base() + "/list.json";
    std::ofstream(file, std::ios::binary) << c.document;
    renewhand::test::ServerProcess server(renewhand::test::JumpLinkStandinArgs(file), "127.0.0.1:");
    // Installs services_ for the rest of the test, so the query uses this clock and this HTTP
    // client.
    hl::ScopedServices scoped(services_);

    const UpdateQuery query = QueryUpdateList("http://127.0.0.1:" + std::to_string(server.Port()), c.running, c.index);

    EXPECT_EQ(query.updateFound, c.updateFound) << query.reason;
    EXPECT_EQ(query.listIndex, c.indexAfter);
    if (query.updateFound)
        EXPECT_EQ(query.newVersion, query.entries[query.listIndex].version);
    std::vector<std::string> lines;
    // The server logs the request on its own thread; give its line a moment to arrive.
    hltest::WaitFor([&] { return (lines = server.Lines()).size() >= 2; }, 2000, 20);
    ASSERT_GE(lines.size(), 2u);
    // The second collected line must be the request record, carrying the minute count from the
    // fixed clock.
    EXPECT_EQ(lines[1], "request /93500/29000000 TumblekinServer") << "one request, by minutes since 1970";
}

std::string Padded(std::size_t bytes)
{
    std::string list = List({Entry("setup.sh", "1.0.3.1")});
    // Inserts a pad field before the document's final brace, growing the list without adding
    // entries. 800 padding bytes keep it under 1024 bytes and 1100 push it over, and the longer
    // list yields no update.
    list.insert(list.size() - 1, R"(,"pad":")" + std::string(bytes, 'x') + "\"");
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, QueryUpdateListTest,
    ::testing::Values(QueryCase{"Newer", List({Entry("setup.sh", "1.0.3.1")}), "1.0.3.0", 0, true, 0},
                      QueryCase{"NumbersNotTexts", List({Entry("setup.sh", "1.0.0.10")}), "1.0.0.9", 0, true, 0},
                      QueryCase{"Same", List({Entry("setup.sh", "1.0.3.0")}), "1.0.3.0", 0, false, 0},
                      QueryCase{"Older", List({Entry("setup.sh", "1.0.2.0")}), "1.0.3.0", 0, false, 0},
                      QueryCase{"TwoDots", List({Entry("setup.sh", "1.2.3")}), "1.0.3.0", 0, false, 0},
                      QueryCase{"Malformed", "{\"files\":[{\"fileName\":", "1.0.3.0", 0, false, 0},
                      QueryCase{"Empty", List({}), "1.0.3.0", 0, false, 0},
                      QueryCase{"LongerThan1024Bytes", Padded(1100), "1.0.3.0", 0, false, 0},
                      QueryCase{"JustUnder1024Bytes", Padded(800), "1.0.3.0", 0, true, 0},
                      QueryCase{"IndexLowered",
                                List({Entry("a.sh", "1.0.0.1"), Entry("b.sh", "1.0.0.2"), Entry("c.sh", "1.0.3.5")}),
                                "1.0.3.0", 7, true, 2},
                      QueryCase{"IndexChoosesOlder", List({Entry("a.sh", "1.0.4.0"), Entry("b.sh", "1.0.0.2")}),
                                "1.0.3.0", 1, false, 1},
                      QueryCase{"ParentPath", List({Entry("../setup.sh", "1.0.3.1")}), "1.0.3.0", 0, false, 0},
                      QueryCase{"AbsolutePath", List({Entry("/tmp/setup.sh", "1.0.3.1")}), "1.0.3.0", 0, false, 0},
                      QueryCase{"Backslash", List({Entry("..\\\\setup.sh", "1.0.3.1")}), "1.0.3.0", 0, false, 0},
                      QueryCase{"LeadingDash", List({Entry("-rf", "1.0.3.1")}), "1.0.3.0", 0, false, 0},
                      QueryCase{"MissingDigest", List({Entry("setup.sh", "1.0.3.1", "")}), "1.0.3.0", 0, false, 0}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

TEST(QueryUpdateListNoServerTest, NoServerMeansNoUpdate)
{
    hl::ManualClock clock;
    hl::CurlHttpClient http;
    hl::Services services = hl::Services::current();
    services.clock = &clock;
    services.http = &http;
    hl::ScopedServices scoped(services);
    // Port 1 on the loopback: nothing listens there.
    const UpdateQuery query = QueryUpdateList("http://127.0.0.1:1", "1.0.3.0", 0);
    EXPECT_FALSE(query.updateFound);
    EXPECT_TRUE(query.entries.empty());
    // A failed connection still leaves a reason text and no entries.
    EXPECT_NE(query.reason, "");
}
} // namespace

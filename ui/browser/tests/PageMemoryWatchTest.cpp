// The memory bound of a page: 400 MiB unless the setting names another, and the renderer of a watched page may
// take no more than twice the bound for its data.
#include "ui/browser/host/PageMemoryWatch.h"
#include "ui/browser/tests/BrowserTestSupport.h"

#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace
{
constexpr const char* kSetting = "TUMBLEKIN_WEB_PAGE_LIMIT_MB";

/// Sets the bound's setting (or takes it away) for the scope, and puts back what was there.
class ScopedSetting
{
public:
    explicit ScopedSetting(const char* value)
    {
        if (const char* was = std::getenv(kSetting))
            was_ = was;
        if (value)
            ::setenv(kSetting, value, 1);
        else
            ::unsetenv(kSetting);
    }
    ~ScopedSetting()
    {
        if (was_)
            ::setenv(kSetting, was_->c_str(), 1);
        else
            ::unsetenv(kSetting);
    }

private:
    std::optional<std::string> was_;
};

/// The soft limit of the process's data segment in bytes ("Max data size" of /proc/<pid>/limits); none when it
/// cannot be read.
std::optional<unsigned long long> DataLimit(qint64 pid)
{
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(limits, line);)
        if (line.rfind("Max data size", 0) == 0)
        {
            std::istringstream fields(line.substr(13));
            unsigned long long soft = 0;
            if (fields >> soft)
                return soft;
        }
    return std::nullopt;
}

struct BoundCase
{
    const char* name;
    const char* setting; ///< nullptr: not set
    long boundMiB;
};

class PageMemoryWatchBoundTest : public testing::TestWithParam<BoundCase>
{
};

TEST_P(PageMemoryWatchBoundTest, TheSettingNamesTheBoundElseItIs400MiB)
{
    const ScopedSetting setting(GetParam().setting);
    EXPECT_EQ(PageMemoryWatch::BoundMiB(), GetParam().boundMiB);
}

INSTANTIATE_TEST_SUITE_P(Settings, PageMemoryWatchBoundTest,
                         testing::Values(BoundCase{"NotSet", nullptr, 400}, BoundCase{"Named", "160", 160},
                                         BoundCase{"Larger", "1024", 1024}, BoundCase{"Zero", "0", 400},
                                         BoundCase{"Negative", "-5", 400}, BoundCase{"NotANumber", "lots", 400}),
                         [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// Without the setting, the renderer of a watched page is held to 800 MiB of data, twice the default bound.
TEST(PageMemoryWatchTest, AWatchedPagesRendererIsHeldToTwiceTheDefaultBound)
{
    const ScopedSetting setting(nullptr);
    browsertest::App();
    QWebEnginePage page;
    std::string logged;
    new PageMemoryWatch(&page, [&logged](const std::string& line) { logged += line + "\n"; });
    page.setHtml(QStringLiteral("<p>a page</p>"));
    std::optional<unsigned long long> limit;
    EXPECT_TRUE(hltest::WaitRunningEvents(
        [&]
        {
            const qint64 pid = page.renderProcessPid();
            return pid > 0 && (limit = DataLimit(pid)) && *limit == 800ull << 20;
        },
        30000))
        << "renderer " << page.renderProcessPid() << ", data limit "
        << (limit ? std::to_string(*limit) : std::string("unread or unlimited")) << "\n"
        << logged;
}
} // namespace

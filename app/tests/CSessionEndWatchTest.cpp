#include "app/frame/CSessionEndWatch.h"

#include <gmock/gmock.h>

#include <csignal>
#include <vector>

using testing::ElementsAre;

namespace
{
TEST(CSessionEndWatchTest, TerminationSignalBecomesOneQueryEndSession)
{
    std::vector<UINT> posted;
    CSessionEndWatch watch([&posted](UINT m, WPARAM, LPARAM) { posted.push_back(m); });
    CSessionEndWatch::InstallSignalHandler();
    EXPECT_FALSE(watch.Poll());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(watch.Poll());
    EXPECT_FALSE(watch.Poll());
    EXPECT_THAT(posted, ElementsAre(WM_QUERYENDSESSION));
}
} // namespace

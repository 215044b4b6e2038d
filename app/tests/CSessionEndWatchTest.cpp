#include "app/frame/CSessionEndWatch.h"
#include "app/frame/CPetWindowWatch.h"
#include "app/tests/InputFixture.h"

#include <gmock/gmock.h>

#include <csignal>

using testing::ElementsAre;

namespace
{
TEST(input_CSessionEndWatch, TerminationSignalBecomesOneQueryEndSession)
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

TEST(input_CPetWindowWatch, MovesAndRestingCursorBecomeWindowMessages)
{
    hl::ManualClock clock;
    hl::Services services;
    services.clock = &clock;
    hl::ScopedServices scoped(services);
    auto window = std::make_unique<inputtest::FakePetWindow>();
    inputtest::FakePetWindow* host = window.get();
    bool hoverDue = false;
    std::vector<UINT> delivered;
    CPetWindowWatch watch(
        std::move(window), [&hoverDue](std::uint32_t) { return hoverDue; },
        [&delivered](const hl::WindowMessage& m)
        {
            delivered.push_back(m.message);
            return LRESULT{0};
        });
    watch.Poll(); // the first look reports where the window is
    watch.Poll();
    host->Move(10, 20);
    hoverDue = true;
    watch.Poll();
    EXPECT_THAT(delivered, ElementsAre(WM_MOVE, WM_MOVE, WM_MOUSEHOVER));
}
} // namespace

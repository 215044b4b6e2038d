#include "app/frame/CPetWindowWatch.h"
#include "app/tests/InputFixture.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

using testing::ElementsAre;

namespace
{
TEST(CPetWindowWatchTest, MovesAndRestingCursorBecomeWindowMessages)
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

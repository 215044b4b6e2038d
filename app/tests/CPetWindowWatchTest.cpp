/*
 * Tests CPetWindowWatch, whose Poll turns window moves and a resting cursor into window messages
 * for the handler. A ManualClock installed through ScopedServices lets the tests step time by hand
 * instead of waiting.
 */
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
    // An unchanged window sends nothing here, so the second WM_MOVE expected below comes from the
    // Move before the third Poll, followed by the hover that became due.
    watch.Poll();
    host->Move(10, 20);
    hoverDue = true;
    watch.Poll();
    EXPECT_THAT(delivered, ElementsAre(WM_MOVE, WM_MOVE, WM_MOUSEHOVER));
}

TEST(CPetWindowWatchTest, CursorRestingOnThePetIsReportedAsAMoveTwiceASecond)
{
    hl::ManualClock clock;
    hl::Services services;
    services.clock = &clock;
    hl::ScopedServices scoped(services);
    bool resting = false;
    std::vector<hl::WindowMessage> moves;
    CPetWindowWatch watch(
        nullptr, nullptr,
        [&moves](const hl::WindowMessage& m)
        {
            moves.push_back(m);
            return LRESULT{0};
        },
        [&resting](POINT& at)
        {
            at = POINT{30, 40};
            return resting;
        });
    watch.Poll();
    EXPECT_TRUE(moves.empty());
    resting = true;
    // Traced times: 0 ms gives the first move at once, 100 and 399 reach 499 ms with nothing sent,
    // 1 more reaches 500 for the second, and 500 more reaches 1000 for the third.
    for (std::uint32_t ms : {0u, 100u, 399u, 1u, 500u})
    {
        clock.advance(ms);
        watch.Poll();
    }
    ASSERT_EQ(moves.size(), 3u) << "at once, after 500 ms and again after 500 ms";
    EXPECT_EQ(moves[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(moves[0].wParam, 0u) << "no button";
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 40);
}
} // namespace

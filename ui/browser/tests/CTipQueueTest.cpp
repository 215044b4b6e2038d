/*
 * Checks the tip queue's timing and order without a window. TipRun plays the window's part: it
 * keeps a fake clock that starts at 1000 and moves in 20 ms steps, starts a slide-in whenever a
 * request becomes current, and takes the next tip whenever a slide-out closes. Each test then
 * reads the order in which titles became visible, along with the queue's phase, pending count and
 * title.
 */
#include "ui/browser/CTipQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Drives the queue as the window does: every request that becomes current starts its slide-in, every
/// 20 ms a timer step, and a closed slide-out takes the next tip.
struct TipRun
{
    CTipQueue queue;
    std::uint32_t now = 1000;
    bool dnd = false;
    std::vector<std::string> shown; ///< titles in the order they became visible

    void Request(const std::string& title, int delayMs, int slideMs = 100)
    {
        if (queue.ShowTip(title, "<p>" + title + "</p>", delayMs, slideMs, now, dnd))
            queue.BeginSlideIn(now);
    }
    void Run(int ms)
    {
        // There is one step per started 20 ms: Run(20) is one step, and Run(30) is two.
        for (int t = 0; t < ms; t += 20)
        {
            now += 20;
            const CTipQueue::Step step = queue.Tick(now);
            if (step.becameVisible)
                shown.push_back(queue.Title());
            if (step.closed)
                CloseAndNext();
        }
    }
    void CloseAndNext()
    {
        queue.Close();
        if (queue.TakeNext(now, dnd))
            queue.BeginSlideIn(now);
    }
};

TEST(CTipQueueTest, DelayZeroShowsAtTheFirstStepAndADelayedTipAfterItsDelay)
{
    TipRun run;
    run.Request("now", 0);
    run.Run(20);
    EXPECT_EQ(run.shown, std::vector<std::string>{"now"});
    run.Run(200);
    EXPECT_EQ(run.queue.CurrentPhase(), CTipQueue::Phase::Shown);

    TipRun later;
    later.Request("later", 3000);
    // 2980 ms is 149 steps, ending at 3980, short of 1000 + 3000; the next 60 ms pass 4000.
    later.Run(2980);
    EXPECT_TRUE(later.shown.empty());
    EXPECT_EQ(later.queue.CurrentPhase(), CTipQueue::Phase::Waiting);
    later.Run(60);
    EXPECT_EQ(later.shown, std::vector<std::string>{"later"});
}

TEST(CTipQueueTest, ATipWaitingOutItsDelayCountsAsShowingSoTheNextQueues)
{
    TipRun run;
    run.Request("first", 3000);
    run.Request("second", 0);
    EXPECT_EQ(run.queue.Title(), "first");
    EXPECT_EQ(run.queue.Pending(), 1u);
}

TEST(CTipQueueTest, QueuedTipsShowInRequestOrderAfterEachSlideOut)
{
    TipRun run;
    run.Request("a", 0);
    run.Request("b", 0);
    run.Request("c", 0);
    run.Run(200);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(run.queue.BeginSlideOut(run.now));
        // Each round slides the current tip out and runs long enough for it to close and for the
        // next tip to show.
        run.Run(1600 + 200);
    }
    EXPECT_EQ(run.shown, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(run.queue.Pending(), 0u);
}

TEST(CTipQueueTest, AQueuedTipKeepsTheRestOfItsDelayOrShowsAtOnceWhenDue)
{
    TipRun run;
    run.Request("up", 0);
    run.Request("due soon", 500);
    run.Request("due later", 5000);
    run.Run(1000); // "due soon" is overdue when its turn comes
    run.CloseAndNext();
    // Closed at 2000, "due soon" was due at 1500, so it shows at the very next step.
    run.Run(20);
    EXPECT_EQ(run.shown.back(), "due soon");
    run.CloseAndNext();
    // "due later" was asked for at 1000 + 5000; 1020 ms have passed.
    run.Run(3900);
    // After 3900 ms the clock is at 5920, short of 6000; 120 ms more passes it.
    EXPECT_EQ(run.shown.back(), "due soon");
    run.Run(120);
    EXPECT_EQ(run.shown.back(), "due later");
}

TEST(CTipQueueTest, DoNotDisturbHoldsTipsUntilItEndsAndTheWindowIsIdle)
{
    TipRun run;
    run.dnd = true;
    run.Request("held", 0);
    // Under do-not-disturb the tip is held rather than made current, so the queue is not busy.
    EXPECT_FALSE(run.queue.Busy());
    EXPECT_FALSE(run.queue.TakeNext(run.now, run.dnd));
    run.dnd = false;
    EXPECT_TRUE(run.queue.TakeNext(run.now, run.dnd));
    EXPECT_EQ(run.queue.Title(), "held");
    // A tip asked for while others wait joins the queue behind them.
    TipRun order;
    order.dnd = true;
    order.Request("one", 0);
    order.dnd = false;
    order.Request("two", 0);
    // "one" comes up first, with "two" waiting behind it.
    EXPECT_EQ(order.queue.Title(), "one");
    EXPECT_EQ(order.queue.Pending(), 1u);
}

TEST(CTipQueueTest, SlideOutOnlyWhileATipIsUpAndNegativeSlideIsNoSlide)
{
    TipRun run;
    EXPECT_FALSE(run.queue.BeginSlideOut(run.now));
    run.Request("x", 0, -5);
    // A slide time of -5 is stored as 0, and two steps later the tip is fully shown.
    EXPECT_EQ(run.queue.TotalMs(), 0);
    run.Run(40);
    EXPECT_EQ(run.queue.CurrentPhase(), CTipQueue::Phase::Shown);
}
} // namespace

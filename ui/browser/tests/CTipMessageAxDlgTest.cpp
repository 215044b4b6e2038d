/*
 * Tests the tip window together with its queue, with the clock, do-not-disturb, screen areas and
 * the slide-in request all supplied through the Context callbacks. One test uses a real jump
 * server to check placement, page load, a command link, and that the queued tip follows the
 * slide-out. Another leaves the slide-in request unanswered and checks that nothing shows. The
 * last closes a shown tip with each of three keys and checks that the waiting tip stays queued.
 */
#include "ui/browser/CTipMessageAxDlg.h"

#include "testsupport/Wait.h"
#include "ui/browser/tests/BrowserTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace browsertest;

namespace
{
TEST(CTipMessageAxDlgTest, SlidesInAboveTheBottomRightCornerAndTheNextTipFollowsTheSlideOut)
{
    App();
    JumpServer server;
    Recorder recorder;
    QElapsedTimer clock;
    clock.start();
    CTipMessageAxDlg::Context context;
    context.browser = recorder.Config(server.Origin());
    // Milliseconds since start, cut to 32 bits, serve as the queue's clock.
    context.now = [&clock] { return static_cast<std::uint32_t>(clock.elapsed()); };
    context.doNotDisturb = [] { return false; };
    const ScreenRect desktop{0, 0, 1280, 800};
    context.desktop = [desktop] { return desktop; };
    // The work area is 40 pixels shorter than the 800-pixel desktop; that strip is what the
    // placement must keep clear of.
    context.workArea = [] { return ScreenRect{0, 0, 1280, 760}; };
    CTipMessageAxDlg tip(std::move(context));

    tip.ShowTip(QStringLiteral("新消息"),
                QStringLiteral("<html><body style='background:#fdf3d6;font:13px sans-serif'>"
                               "<p>狗狗饿了，快去喂它吧！</p><a id='away' href='tumblekin://doAction/id=28'>知道了</a>"
                               "</body></html>"),
                0, 400);
    tip.ShowTip(QStringLiteral("第二条"), QStringLiteral("<p>second</p>"), 0, 400);
    // The second tip arrives while the first is busy, so it waits in the queue.
    EXPECT_EQ(tip.Queue().Pending(), 1u);
    ASSERT_TRUE(
        hltest::WaitRunningEvents([&] { return tip.Queue().CurrentPhase() == CTipQueue::Phase::Shown; }, 10000));
    EXPECT_TRUE(tip.isVisible());
    // Fully above the 40-pixel panel at the bottom, 10 pixels from the right edge.
    EXPECT_EQ(tip.geometry().bottom() + 1, 760);
    EXPECT_EQ(tip.geometry().right() + 1, 1270);
    // The page answers when it can: an answer that comes after its ask's turn writes into a flag that lives on.
    bool loaded = false;
    ASSERT_TRUE(hltest::WaitRunningEvents(
        [&]
        {
            // toPlainText answers asynchronously, so each try asks again and waits 100 ms for an
            // answer, for at most 15 seconds.
            ViewOf(tip.Pane())
                ->page()
                ->toPlainText([&loaded](const QString& text) { loaded = text.contains(QStringLiteral("知道了")); });
            QTest::qWait(100);
            return loaded;
        },
        15000));
    QTest::qWait(500); // let it paint
    SaveShot(tip, "browser-tip.png");

    // The body's link speaks with the server's voice: its command reaches the client.
    Click(tip.Pane(), "away");
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !recorder.commands.empty(); }, 10000));
    EXPECT_NE(recorder.commands.front().find("id=28"), std::string::npos);

    tip.StartSlideOut();
    // Once the slide-out ends, the queued tip becomes current and shows, leaving nothing pending.
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return tip.Queue().Title() == "第二条" && tip.isVisible(); }, 10000));
    EXPECT_EQ(tip.Queue().Pending(), 0u);
    tip.OnClose();
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.Queue().Busy());
}
} // namespace

namespace
{
TEST(CTipMessageAxDlgTest, NothingMovesUntilTheSlideInIsAskedFor)
{
    App();
    Recorder recorder;
    CTipMessageAxDlg::Context context;
    context.browser = recorder.Config(QStringLiteral("http://127.0.0.1:1"));
    // The clock stays at 1000, and requestSlideIn only counts its calls, so nothing outside can
    // start the slide.
    context.now = [] { return 1000u; };
    context.doNotDisturb = [] { return false; };
    int asked = 0;
    context.requestSlideIn = [&asked] { ++asked; };
    CTipMessageAxDlg tip(std::move(context));
    tip.ShowTip(QStringLiteral("新消息"), QStringLiteral("<p>hi</p>"), 0, 400);
    EXPECT_EQ(asked, 1);
    // While the bus that carries the request is not dispatched (the pet hidden), the tip waits.
    QTest::qWait(200);
    EXPECT_EQ(tip.Queue().CurrentPhase(), CTipQueue::Phase::Requested);
    EXPECT_FALSE(tip.isVisible());
}
} // namespace

namespace
{
class CTipMessageAxDlgKeyTest : public testing::TestWithParam<Qt::Key>
{
};

TEST_P(CTipMessageAxDlgKeyTest, PutsTheTipAwayAndLeavesTheWaitingTipsQueued)
{
    App();
    Recorder recorder;
    std::uint32_t now = 1000;
    CTipMessageAxDlg::Context context;
    context.browser = recorder.Config(QStringLiteral("http://127.0.0.1:1"));
    // Time moves only as the wait below runs, 20 ms per try, so the tips advance in step with the
    // polling.
    context.now = [&now] { return now; };
    context.doNotDisturb = [] { return false; };
    context.desktop = [] { return ScreenRect{0, 0, 1280, 800}; };
    context.workArea = [] { return ScreenRect{0, 0, 1280, 800}; };
    CTipMessageAxDlg tip(std::move(context));
    tip.ShowTip(QStringLiteral("新消息"), QStringLiteral("<p>one</p>"), 0, 0);
    tip.ShowTip(QStringLiteral("第二条"), QStringLiteral("<p>two</p>"), 0, 0);
    ASSERT_TRUE(hltest::WaitRunningEvents(
        [&]
        {
            now += 20;
            return tip.isVisible();
        },
        10000));
    ASSERT_EQ(tip.Queue().Pending(), 1u);

    QKeyEvent key(QEvent::KeyPress, GetParam(), Qt::NoModifier);
    // sendEvent delivers the key at once, so the checks below already see its effect.
    QCoreApplication::sendEvent(&tip, &key);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.Queue().Busy());
    EXPECT_EQ(tip.Queue().Pending(), 1u) << "the key took the next tip from the queue";
    // The title is still the first tip's, so the key closed that tip without moving the queue on.
    EXPECT_EQ(tip.Queue().Title(), "新消息");
}

INSTANTIATE_TEST_SUITE_P(Keys, CTipMessageAxDlgKeyTest, testing::Values(Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter));
} // namespace

#include "patchwarden/gui/SplashWindow.h"

#include "patchwarden/tests/QtTestApp.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

TEST(SplashWindowTest, CyclesItsFramesAndAClickEndsTheWait)
{
    App();
    std::atomic<bool> done{false};
    hl::SplashWindow splash(false, done);
    splash.Start();
    EXPECT_TRUE(splash.isVisible());
    // The frames go round: the index comes back to a lower one.
    int highest = splash.FrameIndex();
    EXPECT_TRUE(QTest::qWaitFor(
        [&]
        {
            const bool wrapped = splash.FrameIndex() < highest;
            highest = std::max(highest, splash.FrameIndex());
            return wrapped;
        },
        30000))
        << "the frames did not cycle";
    EXPECT_GT(highest, 0);
    EXPECT_FALSE(done);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&splash, &press);
    EXPECT_TRUE(done);
    EXPECT_FALSE(splash.isVisible());
    const int frame = splash.FrameIndex();
    QTest::qWait(200); // more than two frames' time
    EXPECT_EQ(splash.FrameIndex(), frame) << "hidden: no more frames";

    std::atomic<bool> directDone{false};
    hl::SplashWindow direct(true, directDone);
    direct.Start();
    EXPECT_TRUE(directDone);
    EXPECT_FALSE(direct.isVisible());
}

// A window of the program's own (the update window, a message box) is not covered by the splash: the splash steps
// aside while it shows, and comes back after, still waiting.
TEST(SplashWindowTest, StepsAsideForAWindowOfItsOwnProgram)
{
    App();
    std::atomic<bool> done{false};
    hl::SplashWindow splash(false, done);
    splash.Start();
    ASSERT_TRUE(splash.isVisible());
    {
        QWidget window;
        window.resize(200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 5000)) << "the splash covers the window";
        EXPECT_TRUE(splash.SteppedAside());
        window.hide();
        EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isVisible(); }, 5000)) << "the splash did not come back";
    }
    EXPECT_FALSE(done) << "stepping aside does not end the wait";
    QMessageBox box;
    box.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 5000));
    box.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isVisible(); }, 5000));
}

namespace
{
class SplashKeyTest : public ::testing::TestWithParam<Qt::Key>
{
};
} // namespace

// A key on the splash ends the wait as a click does.
TEST_P(SplashKeyTest, AKeyEndsTheWait)
{
    App();
    std::atomic<bool> done{false};
    hl::SplashWindow splash(false, done);
    splash.Start();
    QKeyEvent press(QEvent::KeyPress, GetParam(), Qt::NoModifier);
    QApplication::sendEvent(&splash, &press);
    EXPECT_TRUE(done);
    EXPECT_FALSE(splash.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, SplashKeyTest, ::testing::Values(Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter));

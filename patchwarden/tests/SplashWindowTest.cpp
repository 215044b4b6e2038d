#include "patchwarden/gui/SplashWindow.h"

#include "patchwarden/tests/QtTestApp.h"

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

#include "app/window/CPetWindow.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
QApplication& Toolkit()
{
    static int argc = 1;
    static char name[] = "scene_window_tests";
    static char* argv[] = {name, nullptr};
    if (!qApp && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
    return *app;
}

TEST(scene_CPetWindow, RegionFromAlphaKeepsEveryVisiblePixelOnly)
{
    Toolkit();
    QImage frame(8, 4, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    frame.setPixel(0, 0, qRgba(0, 0, 0, 1)); // barely visible still takes clicks
    for (int x = 3; x < 6; ++x)
        frame.setPixel(x, 2, qRgba(200, 200, 200, 255));
    frame.setPixel(7, 3, qRgba(10, 10, 10, 128));
    const QRegion region = CPetWindow::RegionFromAlpha(frame);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(region.contains(QPoint(x, y)), qAlpha(frame.pixel(x, y)) != 0) << x << "," << y;
    frame.fill(Qt::transparent);
    EXPECT_TRUE(CPetWindow::RegionFromAlpha(frame).isEmpty());
}

TEST(scene_CPetWindow, InputGoesToTheHandlerAndCloseIsLeftToIt)
{
    Toolkit();
    CPetWindow window(QString::fromUtf8("翻滚仔"), 240, 180);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ((window.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("翻滚仔"));

    std::vector<hl::WindowMessage> received;
    window.SetMessageHandler(
        [&](const hl::WindowMessage& m) -> LRESULT
        {
            // A real display may add pointer crossings of its own; only the button and the close matter here.
            if (m.message == WM_LBUTTONDOWN || m.message == WM_CLOSE)
                received.push_back(m);
            return 0;
        });
    window.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(12, 34), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    EXPECT_FALSE(window.close()); // the window procedure decides; by itself the pet does not go away
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(received[0].lParam, MAKELPARAM(12, 34));
    EXPECT_EQ(received[1].message, WM_CLOSE);
}
} // namespace

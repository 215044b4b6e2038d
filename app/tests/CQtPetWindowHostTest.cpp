/*
 * Tests that CQtPetWindowHost reports the primary screen as the desktop and moves and resizes the
 * Qt window it wraps. On resize it also tells its callback the new picture size.
 */
#include "app/frame/CQtPetWindowHost.h"

#include "app/tests/HLApplicationFixture.h"
#include "testsupport/Wait.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{
using CQtPetWindowHostTest = hltest::HLApplicationFixture;

TEST_F(CQtPetWindowHostTest, MovesAndResizesTheToolkitWindowAndItsPicture)
{
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return window.isVisible(); }, 3000));
    int resized = 0;
    // The callback packs both sizes into one number: 400 and 300 give 400 * 10000 + 300 = 4000300.
    CQtPetWindowHost host(window, [&](int w, int h) { resized = w * 10000 + h; });

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const RECT desktop = host.DesktopRect();
    EXPECT_EQ(desktop.right - desktop.left, screen.width());
    EXPECT_EQ(desktop.bottom - desktop.top, screen.height());

    host.Resize(400, 300);
    EXPECT_EQ(resized, 4000300);
    host.Move(986, 517);
    // Right minus left and bottom minus top give back the 400 by 300 set by Resize, so the move
    // kept the size.
    const RECT rect = host.WindowRect();
    EXPECT_EQ(rect.left, 986);
    EXPECT_EQ(rect.top, 517);
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 300);
}
} // namespace

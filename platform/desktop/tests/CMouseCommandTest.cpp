#include "platform/desktop/CMouseCommand.h"
#include "platform/desktop/tests/FakeDesktopQuery.h"

#include <gtest/gtest.h>

namespace
{
void MoveTo(FakeDesktopQuery& desktop, long x, long y)
{
    desktop.cursor.x = x;
    desktop.cursor.y = y;
}

TEST(CMouseCommandTest, ReferenceRefreshesEveryHalfSecond)
{
    FakeDesktopQuery desktop;
    CMouseCommand mouse;
    MoveTo(desktop, 100, 100);
    mouse.Update(0.016f); // the countdown starts at 0: the first update takes the reference

    MoveTo(desktop, 130, 90);
    mouse.Update(0.2f); // not yet due
    mouse.SampleCursor();
    int dx = 0;
    int dy = 0;
    mouse.GetDelta(dx, dy);
    EXPECT_EQ(dx, 30);
    EXPECT_EQ(dy, -10);

    // Without a new sample the second delta is zero.
    mouse.GetDelta(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    MoveTo(desktop, 200, 300);
    mouse.Update(0.3f); // 0.5 s have passed since the reference was taken
    MoveTo(desktop, 205, 310);
    mouse.SampleCursor();
    mouse.GetDelta(dx, dy);
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, 10);
}

// The frame that is due to take the reference may come after the user let go but before the release reached the
// window: the cursor then already stands where the flick ended, so the reference taken while the button was down
// stays, and the throw is the whole flick.
TEST(CMouseCommandTest, ReferenceIsNotTakenOnceTheUserLetGo)
{
    FakeDesktopQuery desktop;
    CMouseCommand mouse;
    MoveTo(desktop, 100, 100);
    mouse.Update(0.016f);
    mouse.Update(0.3f);
    MoveTo(desktop, 140, -20);
    desktop.leftHeld = false;
    mouse.Update(0.3f); // due, but the button is up
    mouse.SampleCursor();
    int dx = 0;
    int dy = 0;
    mouse.GetDelta(dx, dy);
    EXPECT_EQ(dx, 40);
    EXPECT_EQ(dy, -120);

    // Held again, the next frame takes it as before.
    desktop.leftHeld = true;
    mouse.Update(0.016f);
    MoveTo(desktop, 150, -10);
    mouse.SampleCursor();
    mouse.GetDelta(dx, dy);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 10);
}

TEST(CMouseCommandTest, UnreadableCursorKeepsTheLastPoint)
{
    FakeDesktopQuery desktop;
    CMouseCommand mouse;
    MoveTo(desktop, 50, 60);
    mouse.Update(1.0f);
    mouse.SampleCursor();
    desktop.cursorReadable = false;
    MoveTo(desktop, 999, 999);
    mouse.SampleCursor();
    int dx = -1;
    int dy = -1;
    mouse.GetDelta(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}
} // namespace

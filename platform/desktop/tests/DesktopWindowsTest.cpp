/*
 * Tests that SelectTopEdgeWindow picks the window whose top edge the pet can stand on, and that
 * FindWindowBelowPet reads the desktop through an installed FakeDesktopQuery. Selection takes a
 * list ordered topmost first and a pet rectangle. A window qualifies when its top is at or below
 * the pet's bottom and it overlaps the pet horizontally. An earlier window in the list that covers
 * that edge at the pet's left or right x rules it out.
 */
#include "platform/desktop/DesktopWindows.h"
#include "platform/desktop/tests/FakeDesktopQuery.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Builds a window record from edges in RECT order (left, top, right, bottom), so each test case
// fits on one line.
DesktopWindowInfo Window(HWND handle, long l, long t, long r, long b, const std::string& title = "w")
{
    DesktopWindowInfo info;
    info.handle = handle;
    info.rect.left = l;
    info.rect.top = t;
    info.rect.right = r;
    info.rect.bottom = b;
    info.title = title;
    return info;
}

// Only the rectangle is used: left 400, top 100, right 640, bottom 280, so candidate tops must be
// at least 280 and overlap x 400..640.
const RECT kPet = Window(0, 400, 100, 640, 280).rect;

TEST(DesktopWindowsTest, SelectsTheHighestUncoveredTopEdgeBelowThePet)
{
    struct Case
    {
        const char* name;
        std::vector<DesktopWindowInfo> windows; // topmost first
        HWND expected;
    };
    // Traced for the cover cases: window 1 at (0,200,450,500) contains x 400 and y 400, so window
    // 2's edge at 400 is hidden, and window 1's own top, 200, is above 280. With the cover's
    // bottom at 400 instead, the edge is free, so a cover's bottom row is exclusive.
    const Case cases[] = {
        {"highest top edge wins", {Window(1, 300, 500, 900, 900), Window(2, 350, 400, 800, 450)}, 2},
        {"tie goes to the later window", {Window(1, 450, 400, 600, 900), Window(2, 300, 400, 900, 900)}, 2},
        {"above the pet's bottom is skipped", {Window(1, 300, 200, 900, 250), Window(2, 300, 600, 900, 900)}, 2},
        {"no horizontal overlap is skipped", {Window(1, 700, 300, 900, 350), Window(2, 300, 600, 900, 900)}, 2},
        {"covered at the pet's left x", {Window(1, 0, 200, 450, 500), Window(2, 300, 400, 900, 900)}, 0},
        {"covered at the pet's right x", {Window(1, 600, 200, 1000, 500), Window(2, 300, 400, 900, 900)}, 0},
        {"edge just below a cover is free", {Window(1, 0, 200, 450, 400), Window(2, 300, 400, 900, 900)}, 2},
        {"nothing qualifies", {Window(1, 300, 100, 900, 200)}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectTopEdgeWindow(c.windows, kPet).handle, c.expected);
    }

    // With no candidate the result is an inverted rectangle (left and top INT_MAX, right and
    // bottom INT_MIN) with handle 0 and an empty title.
    const DesktopWindowInfo none = SelectTopEdgeWindow({}, kPet);
    EXPECT_EQ(none.handle, 0u);
    EXPECT_TRUE(none.title.empty());
    EXPECT_EQ(none.rect.left, INT_MAX);
    EXPECT_EQ(none.rect.top, INT_MAX);
    EXPECT_EQ(none.rect.right, INT_MIN);
    EXPECT_EQ(none.rect.bottom, INT_MIN);
}

TEST(DesktopWindowsTest, FindWindowBelowPetSkipsThePetAndOffscreenWindows)
{
    // Constructing the fake installs it for this test, so FindWindowBelowPet reads these windows.
    FakeDesktopQuery desktop;
    desktop.windows = {
        Window(9, kPet.left, kPet.top, kPet.right, kPet.bottom, "pet"),
        Window(5, -800, -600, -10, 0, "parked off-screen"),
        Window(7, 300, 500, 900, 900, std::string(300, 'x')),
    };
    // Handle 9 is the pet itself, at the pet's own rectangle, and must not be chosen. Window 7 is
    // found, and its 300-character title comes back cut to 255.
    const DesktopWindowInfo found = FindWindowBelowPet(9);
    EXPECT_EQ(found.handle, 7u);
    EXPECT_EQ(found.title.size(), 255u);

    // The fake's WindowRect has no entry for this handle, so there is no pet rectangle and the
    // answer is the empty record.
    EXPECT_EQ(FindWindowBelowPet(12345).handle, 0u);
}
} // namespace

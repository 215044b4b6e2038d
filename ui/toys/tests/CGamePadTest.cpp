/*
 * Google Test checks of the game pad window, driven by QTest mouse events sent to buttons fetched
 * by id through Control. The fixture builds one fresh pad per test. The tests cover the pad's
 * hidden start and size, holding each direction from press to release, every way a held press can
 * end, the stop button hiding the pad only on release, each button's images, and the small corner
 * cuts in the window mask. Parameterised suites reuse the fixture's Button and Press helpers, so
 * each direction or release path runs as its own named case.
 */
#include "ui/toys/CGamePad.h"
#include "skin/CPetBitmapButton.h"
#include "ui/tests/UiTestSupport.h"

#include <QTest>

namespace
{
class CGamePadTest : public uitest::ApplicationTest
{
protected:
    QWidget* Button(int id) { return pad.Control(id); }
    // Presses at the button's centre in the button's own coordinates, so the press always lands on
    // it.
    void Press(int id) { QTest::mousePress(Button(id), Qt::LeftButton, Qt::NoModifier, Button(id)->rect().center()); }
    CGamePad pad;
};

TEST_F(CGamePadTest, MadeHiddenWithItsSizeAndNoDirectionHeld)
{
    // The pad is 241 x 181, one pixel more each way than the 240 x 180 artwork.
    EXPECT_EQ(241, pad.GetWidth());
    EXPECT_EQ(181, pad.GetHeight());
    // The hidden state is read through IsKeyDown with its own key, next to direction keys 0..3.
    // The out-of-range keys -1 and 5 read as not down.
    EXPECT_TRUE(pad.IsKeyDown(CGamePad::kKeyHidden));
    for (int key = 0; key < 4; ++key)
        EXPECT_FALSE(pad.IsKeyDown(key)) << key;
    EXPECT_FALSE(pad.IsKeyDown(-1));
    EXPECT_FALSE(pad.IsKeyDown(5));

    pad.ShowAt(100, 200);
    EXPECT_FALSE(pad.IsKeyDown(CGamePad::kKeyHidden));
    EXPECT_EQ(QPoint(100, 200), pad.pos());
    EXPECT_EQ(QSize(241, 181), pad.size());
}

struct HoldCase
{
    const char* name;
    int button;
    int key;
};

class CGamePadHoldTest : public CGamePadTest, public testing::WithParamInterface<HoldCase>
{
};

TEST_P(CGamePadHoldTest, ADirectionIsHeldFromThePressToTheRelease)
{
    pad.ShowAt(0, 0);
    const HoldCase& c = GetParam();
    Press(c.button);
    // processEvents runs between checks so that any queued event or timer has the chance to drop
    // the held key while the mouse stays down.
    for (int turn = 0; turn < 3; ++turn) // held across frames
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(pad.IsKeyDown(c.key));
    }
    // Only the pressed direction is down; the other three stay up.
    for (int other = 0; other < 4; ++other)
        EXPECT_EQ(other == c.key, pad.IsKeyDown(other)) << other;
    QTest::mouseRelease(Button(c.button), Qt::LeftButton, Qt::NoModifier, Button(c.button)->rect().center());
    EXPECT_FALSE(pad.IsKeyDown(c.key));
}

// The last argument names each case by its name field, so a failure reads, for example,
// Directions/CGamePadHoldTest.ADirectionIsHeldFromThePressToTheRelease/Up.
INSTANTIATE_TEST_SUITE_P(Directions, CGamePadHoldTest,
                         testing::Values(HoldCase{"Up", CGamePad::kUp, CGamePad::kKeyUp},
                                         HoldCase{"Down", CGamePad::kDown, CGamePad::kKeyDown},
                                         HoldCase{"Left", CGamePad::kLeft, CGamePad::kKeyLeft},
                                         HoldCase{"Right", CGamePad::kRight, CGamePad::kKeyRight}),
                         [](const testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

// Every way the mouse can let go of a held direction ends it: otherwise the toy drives on by itself.
struct ReleaseCase
{
    const char* name;
    // Ends the press held on the given button. The pad is passed for cases that act on the whole
    // window.
    std::function<void(CGamePad&, QWidget*)> release;
};

class CGamePadReleaseTest : public CGamePadTest, public testing::WithParamInterface<ReleaseCase>
{
};

TEST_P(CGamePadReleaseTest, EndsTheDirection)
{
    pad.ShowAt(0, 0);
    Press(CGamePad::kUp);
    ASSERT_TRUE(pad.IsKeyDown(CGamePad::kKeyUp));
    GetParam().release(pad, Button(CGamePad::kUp));
    EXPECT_FALSE(pad.IsKeyDown(CGamePad::kKeyUp));
}

// (-40,-40) lies outside the button, and (500,500) lies outside the 241 x 181 pad as well. The
// last three cases never send a release, so the pad must notice the loss of the press some other
// way.
INSTANTIATE_TEST_SUITE_P(
    Releases, CGamePadReleaseTest,
    testing::Values(ReleaseCase{"InsideTheButton", [](CGamePad&, QWidget* b)
                                { QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); }},
                    ReleaseCase{"OutsideTheButton", [](CGamePad&, QWidget* b)
                                { QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40)); }},
                    ReleaseCase{"OutsideThePad", [](CGamePad&, QWidget* b)
                                { QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500)); }},
                    ReleaseCase{"PadHidden", [](CGamePad& pad, QWidget*) { pad.hide(); }},
                    ReleaseCase{"ButtonDisabled", [](CGamePad&, QWidget* b) { b->setEnabled(false); }},
                    ReleaseCase{"ButtonHidden", [](CGamePad&, QWidget* b) { b->hide(); }}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

TEST_F(CGamePadTest, TheStopButtonHidesThePadOncePerClick)
{
    pad.ShowAt(0, 0);
    Press(CGamePad::kStop); // the press alone does not act
    EXPECT_TRUE(pad.isVisible());
    EXPECT_FALSE(pad.IsKeyDown(CGamePad::kKeyHidden));
    QTest::mouseRelease(Button(CGamePad::kStop), Qt::LeftButton, Qt::NoModifier,
                        Button(CGamePad::kStop)->rect().center());
    EXPECT_FALSE(pad.isVisible());
    EXPECT_TRUE(pad.IsKeyDown(CGamePad::kKeyHidden));

    // ShowAt clears the hidden key again, so one pad serves game after game.
    pad.ShowAt(0, 0); // the next game shows it again
    EXPECT_FALSE(pad.IsKeyDown(CGamePad::kKeyHidden));
}
} // namespace

namespace
{
/// The pad's artwork: every button shows pressed image 2 and hover image 1; the corners are cut small.
class CGamePadLookTest : public CGamePadTest, public testing::WithParamInterface<int>
{
};

// The button shows image 0 at rest, 1 for focus or hover, and 2 while pressed. The release is sent
// outside the button so it is not a click, which for the stop button would hide the pad.
TEST_P(CGamePadLookTest, PressedShowsImageTwoAndHoverImageOne)
{
    // The cast yields null if the control is not a CPetBitmapButton, and the ASSERT then ends the
    // case.
    auto* button = dynamic_cast<CPetBitmapButton*>(Button(GetParam()));
    ASSERT_NE(nullptr, button);
    pad.ShowAt(0, 0);
    EXPECT_EQ(0, button->ChosenImage());
    EXPECT_EQ(1, button->Image(CPetBitmapButton::kFocusOrHover));
    Press(GetParam());
    EXPECT_EQ(2, button->ChosenImage());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
}

INSTANTIATE_TEST_SUITE_P(Buttons, CGamePadLookTest,
                         testing::Values(CGamePad::kUp, CGamePad::kDown, CGamePad::kLeft, CGamePad::kRight,
                                         CGamePad::kStop));

TEST_F(CGamePadTest, CornersAreCutByThreePixelEllipses)
{
    // A 9-pixel cut would take these pixels two steps in from each corner along the edges.
    for (const QPoint p : {QPoint(2, 0), QPoint(0, 2), QPoint(238, 0), QPoint(240, 178), QPoint(2, 180)})
        EXPECT_TRUE(pad.mask().contains(p)) << p.x() << "," << p.y();
    // The pad is 241 wide, so x 240 is its last column and (241,0) lies just outside.
    EXPECT_FALSE(pad.mask().contains(QPoint(241, 0)));
}
} // namespace

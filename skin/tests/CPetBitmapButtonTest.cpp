/*
 * Exercises the skinned bitmap button on a real, shown window. It covers the size taken from the
 * strip, when pressed and clicked fire, the frame chosen for each state, the one-second flash, the
 * disabled caption colour, and tooltips over inactive windows. The fixture appends "press" and
 * "click" to events in signal order, so a test compares that list. A second, parameterised suite
 * draws captions on bare buttons of the bars' and dialogs' sizes and checks that no ink is
 * clipped.
 */
#include "skin/CPetBitmapButton.h"
#include "skin/CDialogImages.h"
#include "skin/tests/WidgetTestSupport.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

/// A text button on a shown window, with every press and click recorded.
class CPetBitmapButtonTest : public uitest::ApplicationTest
{
protected:
    // The artwork is loaded before the strip is taken from it. Images 0 to 3 then map normal,
    // pressed, hover and disabled to the strip's frames in that order.
    void SetUp() override
    {
        uitest::EnsureApplication();
        CDialogImages::Instance().Load();
        window.resize(200, 100);
        button = new CPetBitmapButton(&window);
        button->SetImageList(CDialogImages::Instance().FirstStrip(CDialogImages::kTextButton));
        button->SetImages(0, 1, 2, 3);
        button->move(20, 20);
        QObject::connect(button, &QAbstractButton::pressed, [this] { events.push_back("press"); });
        QObject::connect(button, &QAbstractButton::clicked, [this] { events.push_back("click"); });
        window.show();
    }

    QPoint Inside() const { return button->rect().center(); }
    QPoint Outside() const { return QPoint(button->width() + 30, button->height() + 30); }
    void Move(QPoint to)
    {
        // This is a move with the left button held but no button changing, as in a drag between
        // press and release. It is sent straight to the button, so no real pointer is needed.
        QMouseEvent move(QEvent::MouseMove, to, button->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
    }

    int Clicks() const { return static_cast<int>(std::count(events.begin(), events.end(), "click")); }

    QWidget window;
    CPetBitmapButton* button = nullptr;
    std::vector<std::string> events;
};

TEST_F(CPetBitmapButtonTest, AutoSizedToOneFrame)
{
    // The text button strip's frames are 62×21, and the button takes that size without any resize
    // call.
    EXPECT_EQ(button->size(), QSize(62, 21));
}

TEST_F(CPetBitmapButtonTest, ActsOncePerClickOnTheReleaseInside)
{
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, Inside());
    EXPECT_EQ(events, std::vector<std::string>{"press"}) << "the press alone does not act";
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, Inside());
    EXPECT_EQ(events, (std::vector<std::string>{"press", "click"}));
}

TEST_F(CPetBitmapButtonTest, ReleasedOutsideDoesNotActUnlessDraggedBackIn)
{
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, Inside());
    // Dragging out lifts the button, so the release outside emits no click. In the second part,
    // dragging back in presses it again and the release inside clicks exactly once.
    Move(Outside());
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, Outside());
    EXPECT_EQ(events, std::vector<std::string>{"press"});

    events.clear();
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, Inside());
    Move(Outside());
    Move(Inside());
    EXPECT_TRUE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, Inside());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "press");
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(CPetBitmapButtonTest, DoubleClickIsTwoClicks)
{
    // The second press arrives as a double-click event instead of a press. Its release must still
    // count, giving two clicks in total.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, Inside());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, Inside());
    QMouseEvent second(QEvent::MouseButtonDblClick, Inside(), button->mapToGlobal(Inside()), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &second);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, Inside());
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(CPetBitmapButtonTest, ChosenImageFollowsTheButtonsState)
{
    struct Case
    {
        bool enabled, down, over, selected;
        int selectedImage; // -1: none
        int hoverImage;
        int expected;
    };
    // Fields are enabled, down, over, selected, selected image, hover image and expected image.
    // Hover beats selected when a hover image is set (the sixth case gives 2). With hover at -1
    // the selected image 4 shows (the seventh case). A disabled button shows 3 even under the
    // cursor.
    const Case cases[] = {
        {true, false, false, false, -1, 2, 0}, {true, true, false, false, -1, 2, 1},
        {true, false, true, false, -1, 2, 2},  {false, false, true, false, -1, 2, 3},
        {true, false, false, true, 4, 2, 4},   {true, false, true, true, 4, 2, 2},
        {true, false, true, true, 4, -1, 4},
    };
    for (const Case& c : cases)
    {
        CPetBitmapButton b(&window);
        b.SetImages(0, 1, c.hoverImage, 3, c.selectedImage);
        b.setEnabled(c.enabled);
        b.setDown(c.down);
        b.SetSelected(c.selected);
        if (c.over)
        {
            // An enter event marks the cursor as over the button without moving a real pointer.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(&b, &enter);
        }
        EXPECT_EQ(b.ChosenImage(), c.expected) << c.enabled << c.down << c.over << c.selected << c.hoverImage;
    }
}

TEST_F(CPetBitmapButtonTest, MinusOneLeavesAnIndexAsItIs)
{
    // Passing -1 for disabled and selected keeps the 3 and 4 set by the call before.
    button->SetImages(0, 1, 2, 3, 4);
    button->SetImages(0, 1, 2, -1, -1);
    EXPECT_EQ(button->Image(CPetBitmapButton::kDisabled), 3);
    EXPECT_EQ(button->Image(CPetBitmapButton::kSelected), 4);
}

TEST_F(CPetBitmapButtonTest, FlashingTogglesEverySecondUntilSwitchedOff)
{
    button->SetFlash(true);
    EXPECT_TRUE(button->IsFlashing());
    EXPECT_TRUE(button->IsFlashTimerRunning());
    // Within 1.5 seconds the flash must turn off once by itself. Switching flashing off must then
    // also stop the timer.
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return !button->IsFlashing(); }, 1500)) << "hidden for the next second";
    button->SetFlash(false);
    EXPECT_FALSE(button->IsFlashing());
    EXPECT_FALSE(button->IsFlashTimerRunning());
    // Painted with the frame on, a red line runs along the edge; off, it does not.
    button->SetFlash(true);
    const QImage flashing = button->grab().toImage();
    button->SetFlash(false);
    const QImage plain = button->grab().toImage();
    // Pixel (1, half height) lies on the left edge, where the flashing frame's red line is drawn.
    EXPECT_EQ(QColor(flashing.pixel(1, button->height() / 2)), QColor(255, 0, 0));
    EXPECT_NE(QColor(plain.pixel(1, button->height() / 2)), QColor(255, 0, 0));
}

TEST_F(CPetBitmapButtonTest, DisabledCaptionIsDrawnInTheTextColour)
{
    // The caption's own pixels: where the button with its caption differs from the same button without one.
    button->setEnabled(false);
    const QImage bare = button->grab().toImage();
    button->setText(QStringLiteral("确 定"));
    const QImage captioned = button->grab().toImage();
    ASSERT_EQ(bare.size(), captioned.size());
    // The loop looks for the smallest red + green + blue sum, starting from 765, the brightest
    // possible. changed counts the pixels the caption altered.
    int darkest = 255 * 3;
    int changed = 0;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            if (bare.pixel(x, y) != captioned.pixel(x, y))
            {
                ++changed;
                const QColor c = captioned.pixelColor(x, y);
                darkest = std::min(darkest, c.red() + c.green() + c.blue());
            }
    ASSERT_GT(changed, 10) << "the caption is drawn";
    // A sum under 120 needs all three channels near black, which a grey of 120 each (sum 360)
    // cannot reach.
    EXPECT_LT(darkest, 3 * 40) << "black strokes, not the grey (120, 120, 120) of a disabled caption";
}

TEST_F(CPetBitmapButtonTest, TooltipShowsItsTextAlsoOverAnInactiveWindow)
{
    // The attribute lets a tip show while the window is inactive. With no text set, a ToolTip
    // event shows nothing.
    EXPECT_TRUE(button->testAttribute(Qt::WA_AlwaysShowToolTips));
    QHelpEvent none(QEvent::ToolTip, Inside(), button->mapToGlobal(Inside()));
    QApplication::sendEvent(button, &none);
    EXPECT_FALSE(QToolTip::isVisible()) << "no text, no tip";

    button->SetTooltipText(QStringLiteral("登录宠物"));
    QHelpEvent help(QEvent::ToolTip, Inside(), button->mapToGlobal(Inside()));
    QApplication::sendEvent(button, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("登录宠物"));
    QToolTip::hideText();
}

/// A caption of the bars and dialogs on a face of its button's size.
struct CaptionCase
{
    const char* caption;
    QSize face;
};

// Lets GoogleTest print a case as its caption and face size in test names and failure messages.
void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.caption << " on " << c.face.width() << "x" << c.face.height();
}

class CPetBitmapButtonCaptionTest : public testing::TestWithParam<CaptionCase>
{
protected:
    void SetUp() override { uitest::EnsureApplication(); }
};

TEST_P(CPetBitmapButtonCaptionTest, TheWholeCaptionStaysOnTheFace)
{
    // The caption's ink: where the face with its caption is clearly darker than the bare face (the faint edge of
    // an antialiased stroke does not count).
    CPetBitmapButton button;
    button.resize(GetParam().face);
    const QImage bare = button.grab().toImage();
    button.setText(QString::fromUtf8(GetParam().caption));
    const QImage captioned = button.grab().toImage();
    QRect ink;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
        {
            const QColor a = bare.pixelColor(x, y), b = captioned.pixelColor(x, y);
            // A pixel is ink when its summed channels fall by more than 192 from the bare face, so
            // pale antialiased edges are ignored.
            if ((a.red() + a.green() + a.blue()) - (b.red() + b.green() + b.blue()) > 3 * 64)
                ink |= QRect(x, y, 1, 1);
        }
    // This is the same layout the button paints with. Its resolved font family, pixel size and
    // line count go into every failure message.
    const CPetBitmapButton::CaptionLayout layout = CPetBitmapButton::LayOutCaption(button.text(), button.size());
    const std::string drawn = "font " + QFontInfo(layout.font).family().toStdString() + " " +
                              std::to_string(layout.font.pixelSize()) + "px in " + std::to_string(layout.lines.size()) +
                              " line(s)";
    ASSERT_FALSE(ink.isEmpty()) << drawn;
    // A clipped caption leaves ink in the face's outer columns.
    EXPECT_GE(ink.left(), 1) << drawn;
    EXPECT_LE(ink.right(), button.width() - 2) << drawn;
    EXPECT_GE(layout.font.pixelSize(), 8) << drawn;
}

// The shortcut bar's five captions on their 20-pixel faces, the bath bar's three on 32 x 32, a dialog's button.
INSTANTIATE_TEST_SUITE_P(Bars, CPetBitmapButtonCaptionTest,
                         testing::Values(CaptionCase{"主食", {21, 20}}, CaptionCase{"饮料", {18, 20}},
                                         CaptionCase{"清洁", {20, 20}}, CaptionCase{"健康 ", {19, 20}},
                                         CaptionCase{"购物", {23, 20}}, CaptionCase{"放水", {32, 32}},
                                         CaptionCase{"擦清洁剂", {32, 32}}, CaptionCase{"退出", {32, 32}},
                                         CaptionCase{"确 定", {62, 21}}));

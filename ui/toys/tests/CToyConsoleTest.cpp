#include "ui/toys/CToyConsole.h"
#include "skin/CPetBitmapButton.h"
#include "ui/tests/UiTestSupport.h"
#include "ui/toys/ToyArtwork.h"

#include <QTest>

namespace
{
class CToyConsoleTest : public uitest::ApplicationTest
{
protected:
    int tired = 0;
    CToyConsole console{[this] { ++tired; }};
};

TEST_F(CToyConsoleTest, MadeHiddenAndPlacedWithItsOwnSize)
{
    EXPECT_FALSE(console.isVisible());
    EXPECT_EQ(241, console.GetWidth());
    EXPECT_EQ(181, console.GetHeight());
    console.ShowAt(1669, 859);
    EXPECT_TRUE(console.isVisible());
    EXPECT_EQ(QRect(1669, 859, 241, 181), console.geometry());
}

TEST_F(CToyConsoleTest, TheStopButtonTiresTheToyOncePerClickAndHides)
{
    console.ShowAt(0, 0);
    QWidget* stop = console.Control(CToyConsole::kTireButton);
    ASSERT_NE(nullptr, stop);
    QTest::mousePress(stop, Qt::LeftButton, Qt::NoModifier, stop->rect().center());
    EXPECT_EQ(0, tired); // not at the press
    QTest::mouseRelease(stop, Qt::LeftButton, Qt::NoModifier, stop->rect().center());
    EXPECT_EQ(1, tired);
    EXPECT_FALSE(console.isVisible());

    console.ShowAt(0, 0);
    QTest::mousePress(stop, Qt::LeftButton, Qt::NoModifier, stop->rect().center());
    QTest::mouseRelease(stop, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50)); // let go elsewhere: no click
    EXPECT_EQ(1, tired);
    EXPECT_TRUE(console.isVisible());
}
} // namespace

namespace
{
TEST_F(CToyConsoleTest, TheStopButtonShowsPressedImageTwoAndTheCornersAreCutSmall)
{
    console.ShowAt(0, 0);
    auto* stop = dynamic_cast<CPetBitmapButton*>(console.Control(CToyConsole::kTireButton));
    ASSERT_NE(nullptr, stop);
    EXPECT_EQ(1, stop->Image(CPetBitmapButton::kFocusOrHover));
    QTest::mousePress(stop, Qt::LeftButton, Qt::NoModifier, stop->rect().center());
    EXPECT_EQ(2, stop->ChosenImage());
    QTest::mouseRelease(stop, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    EXPECT_EQ(0, stop->ChosenImage());
    for (const QPoint p : {QPoint(2, 0), QPoint(0, 2), QPoint(238, 0), QPoint(240, 178)})
        EXPECT_TRUE(console.mask().contains(p)) << p.x() << "," << p.y();
}
} // namespace

namespace
{
TEST_F(CToyConsoleTest, ExplainsTheToyThatPlays)
{
    const QImage ball = console.grab().toImage();
    console.ExplainToy("CRope");
    EXPECT_EQ("CRope", console.ExplainedToy());
    EXPECT_NE(ball, console.grab().toImage());
    console.ExplainToy("CToy");
    EXPECT_EQ(ball, console.grab().toImage());
}

TEST(ToyArtworkTest, EveryToyButTheFetchGameHasItsOwnTitle)
{
    const std::string ball = ToyArtwork::TextsFor("CToy").title;
    EXPECT_EQ("和狗狗玩球", ball);
    for (const char* kind : {"CRope", "CSpiralToy", "CBalloon", "CVase", "CDragonFly"})
        EXPECT_NE(ball, ToyArtwork::TextsFor(kind).title) << kind;
    EXPECT_EQ(ball, ToyArtwork::TextsFor("CSomethingNew").title);
}
} // namespace

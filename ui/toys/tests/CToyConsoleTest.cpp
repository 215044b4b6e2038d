#include "ui/toys/CToyConsole.h"
#include "ui/tests/UiTestSupport.h"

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

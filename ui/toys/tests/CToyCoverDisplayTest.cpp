#include "testsupport/Wait.h"
#include "ui/tests/UiTestSupport.h"
#include "ui/toys/CToyCover.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <cstdlib>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
/// Stands for the pet window under the cover: counts the presses the X server gives it.
class PressCounter : public QWidget
{
public:
    PressCounter() : QWidget(nullptr, Qt::FramelessWindowHint) { setFixedSize(650, 350); }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

class CToyCoverDisplayTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("HL_UI_TEST_DISPLAY", "1", 1);
        if (std::getenv("DISPLAY"))
            uitest::EnsureApplication();
    }
    void SetUp() override
    {
        if (!x.Ready())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    uitest::ClientXDriver x;
};

TEST_F(CToyCoverDisplayTest, AClickOnTheCoverDoesNotReachThePetBeneath)
{
    PressCounter pet;
    pet.move(300, 200);
    pet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pet));
    const QPoint middle(300 + 325, 200 + 160);
    x.Click(middle);
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return pet.presses == 1; }, 5000)) << "the pet window takes clicks";

    CToyCover cover;
    cover.MoveTo(300, 200);
    cover.ShowFor(5.0f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    x.Click(middle);
    x.Click(middle + QPoint(-200, 100)); // where the cover's picture is clear as well
    // The pet's strip below the cover takes the next click: once that one arrived, so would have the others.
    x.Click(QPoint(300 + 325, 200 + 340));
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return pet.presses >= 2; }, 5000));
    EXPECT_EQ(2, pet.presses);
}
} // namespace

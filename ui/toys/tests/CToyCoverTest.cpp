#include "ui/toys/CToyCover.h"
#include "ui/tests/UiTestSupport.h"

#include <QTest>

namespace
{
class CToyCoverTest : public uitest::ApplicationTest
{
protected:
    CToyCover cover;
};

TEST_F(CToyCoverTest, ShowsForTheTimeGivenThenHides)
{
    EXPECT_EQ(11, cover.FrameCount());
    EXPECT_EQ(QSize(650, 320), cover.size());
    cover.MoveTo(300, 200);
    cover.ShowFor(0.5f);
    EXPECT_TRUE(cover.isVisible());
    EXPECT_TRUE(cover.IsAnimating());
    EXPECT_EQ(500, cover.HideAfter());
    EXPECT_EQ(QPoint(300, 200), cover.pos());

    cover.ShowFor(1.0f); // already showing: the time is not lengthened
    EXPECT_EQ(500, cover.HideAfter());

    EXPECT_TRUE(QTest::qWaitFor([this] { return !cover.isVisible(); }, 5000));
    EXPECT_FALSE(cover.IsAnimating());
    EXPECT_EQ(0, cover.HideAfter());
}

TEST_F(CToyCoverTest, TheSecondsAreTruncatedToMilliseconds)
{
    cover.ShowFor(1.0f);
    EXPECT_EQ(1000, cover.HideAfter());
    cover.hide();
    cover.ShowFor(0.0305f);
    EXPECT_EQ(30, cover.HideAfter());
}

TEST_F(CToyCoverTest, EveryShowStartsAtTheFirstFrameAndTheFramesCycle)
{
    cover.ShowFor(5.0f);
    EXPECT_TRUE(QTest::qWaitFor([this] { return cover.CurrentFrame() == 10; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return cover.CurrentFrame() == 0; }, 5000)); // back to the first
    EXPECT_TRUE(QTest::qWaitFor([this] { return cover.CurrentFrame() == 3; }, 5000));
    cover.hide();
    cover.ShowFor(5.0f);
    EXPECT_EQ(0, cover.CurrentFrame());
}
} // namespace

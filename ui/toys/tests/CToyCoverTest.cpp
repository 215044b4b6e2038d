#include "ui/toys/CToyCover.h"
#include "ui/tests/UiTestSupport.h"
#include "ui/toys/ToyArtwork.h"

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

namespace
{
// The dust of every frame is a soft cloud the size of the pet round its feet: nothing at the picture's
// edges (no puff is cut off), a small share of the picture, no flat opaque disc, and a cloud there at all.
class CToyCoverArtworkTest : public uitest::ApplicationTest
{
};

TEST_F(CToyCoverArtworkTest, EveryFrameIsASoftCloudWhollyInsideThePicture)
{
    const std::vector<QPixmap> frames = ToyArtwork::CoverFrames();
    ASSERT_EQ(frames.size(), 11u);
    int thickest = 0;
    for (std::size_t f = 0; f < frames.size(); ++f)
    {
        const QImage image = frames[f].toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(650, 320));
        QRect cloud;
        int dust = 0;
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                const int alpha = qAlpha(image.pixel(x, y));
                strongest = std::max(strongest, alpha);
                if (alpha < 16)
                    continue;
                ++dust;
                cloud |= QRect(x, y, 1, 1);
            }
        SCOPED_TRACE("frame " + std::to_string(f));
        if (!cloud.isEmpty())
            EXPECT_TRUE(QRect(10, 10, 630, 300).contains(cloud))
                << cloud.x() << "," << cloud.y() << " " << cloud.width() << "x" << cloud.height();
        EXPECT_LE(cloud.width(), 280);
        EXPECT_LE(cloud.height(), 160);
        EXPECT_LT(dust, 650 * 320 / 10);
        EXPECT_LT(strongest, 200);
        thickest = std::max(thickest, dust);
    }
    EXPECT_GT(thickest, 2000);
}
} // namespace

/*
 * Checks the dialog artwork catalogue: each strip slot's frame count and size, the cross on close
 * buttons, each background's size, and null for unused slots. It also checks that lookups give
 * nothing before Load and that later lookups return the same objects. The fixture's tests share
 * one loaded catalogue, built in SetUpTestSuite and dropped in TearDownTestSuite.
 */
#include "skin/CDialogImages.h"
#include "skin/tests/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <memory>

class CDialogImagesTest : public testing::Test
{
protected:
    // The application must exist before Load draws any pixmap, and loading once here serves every
    // test of the fixture.
    static void SetUpTestSuite()
    {
        uitest::EnsureApplication();
        artwork = std::make_unique<CDialogImages>();
        artwork->Load();
    }
    static void TearDownTestSuite() { artwork.reset(); }
    // Each test gets a reference into the shared catalogue, so the tests can write images.X for
    // the static artwork.
    CDialogImages& images = *artwork;
    static std::unique_ptr<CDialogImages> artwork;
};
std::unique_ptr<CDialogImages> CDialogImagesTest::artwork;

TEST_F(CDialogImagesTest, StripsHaveTheirFramesAndSizes)
{
    struct Case
    {
        bool second;
        int slot, frames, width, height;
    };
    // Each case gives the table (second or first), the slot, the frame count and the frame size.
    // For example, slot 0 of the first table is a four-frame strip of 62×21 frames.
    const Case cases[] = {
        {false, 0, 4, 62, 21}, {false, 3, 4, 45, 21},  {false, 4, 4, 23, 19},  {false, 6, 4, 35, 19},
        {false, 7, 4, 34, 22}, {false, 14, 4, 18, 20}, {false, 15, 3, 32, 32}, {false, 17, 3, 32, 32},
        {true, 0, 3, 32, 33},  {true, 4, 2, 14, 14},   {true, 5, 3, 86, 33},   {true, 7, 2, 204, 32},
    };
    for (const Case& c : cases)
    {
        const CImageStrip* strip = c.second ? images.SecondStrip(c.slot) : images.FirstStrip(c.slot);
        ASSERT_NE(strip, nullptr) << c.second << "/" << c.slot;
        EXPECT_EQ(strip->Frames(), c.frames) << c.slot;
        EXPECT_EQ(strip->FrameSize(), QSize(c.width, c.height)) << c.slot;
        // The last frame index must give a picture and one past it a null pixmap, so Frame checks
        // its index against the frame count.
        EXPECT_FALSE(strip->Frame(c.frames - 1).isNull());
        EXPECT_TRUE(strip->Frame(c.frames).isNull());
    }
    // The looks differ: normal, pressed and hover are three pictures.
    const CImageStrip* text = images.FirstStrip(CDialogImages::kTextButton);
    EXPECT_NE(text->Frame(0).toImage(), text->Frame(1).toImage());
    EXPECT_NE(text->Frame(0).toImage(), text->Frame(2).toImage());
}

/// Pixels of the picture's middle third in a glyph's ink (brown or red), not the face's yellows.
int InkPixels(const QImage& frame)
{
    int ink = 0;
    // Only the middle third in each direction is scanned, so the rim and border are never counted.
    // A pixel counts as ink when its green is below 120.
    for (int y = frame.height() / 3; y < 2 * frame.height() / 3; ++y)
        for (int x = frame.width() / 3; x < 2 * frame.width() / 3; ++x)
        {
            const QColor c = frame.pixelColor(x, y);
            ink += c.green() < 120;
        }
    return ink;
}

// Every close button shows its cross in each of its looks (the tip's too, which has its own strip).
TEST_F(CDialogImagesTest, CloseButtonsCarryTheirCross)
{
    // Slot 7 is checked by number alongside kCloseButton. Frames 0 to 2 are normal, pressed and
    // hover, and each needs more than six ink pixels.
    for (int slot : {static_cast<int>(CDialogImages::kCloseButton), 7})
    {
        const CImageStrip* strip = images.FirstStrip(slot);
        ASSERT_NE(strip, nullptr) << slot;
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_GT(InkPixels(strip->Frame(frame).toImage()), 6) << "slot " << slot << ", frame " << frame;
    }
    // A plain text button's face is blank in the middle: the count tells a cross from a blank box.
    EXPECT_EQ(InkPixels(images.FirstStrip(CDialogImages::kTextButton)->Frame(0).toImage()), 0);
}

TEST_F(CDialogImagesTest, BackgroundsHaveTheirSizesAndEmptySlotsStayNull)
{
    const std::pair<int, QSize> sizes[] = {{0, {330, 233}}, {1, {330, 173}}, {2, {330, 330}},
                                           {3, {330, 173}}, {4, {406, 288}}, {7, {330, 173}},
                                           {8, {130, 22}},  {12, {98, 34}},  {14, {240, 180}}};
    for (const auto& [slot, size] : sizes)
    {
        ASSERT_NE(images.Background(slot), nullptr) << slot;
        EXPECT_EQ(images.Background(slot)->size(), size) << slot;
    }
    // Slot 11 has no background, slots 1, 2 and 5 of the first table have no strip, and
    // kFirstStrips and -1 lie outside the tables. Each of these returns null instead of failing.
    EXPECT_EQ(images.Background(11), nullptr);
    for (int slot : {1, 2, 5})
        EXPECT_EQ(images.FirstStrip(slot), nullptr) << slot;
    EXPECT_EQ(images.FirstStrip(CDialogImages::kFirstStrips), nullptr);
    EXPECT_EQ(images.Background(-1), nullptr);
}

TEST(CDialogImagesLazyTest, NothingBeforeLoadAndEachPictureIsDrawnOnceOnFirstUse)
{
    uitest::EnsureApplication();
    CDialogImages images;
    // Before Load, every lookup returns null.
    EXPECT_EQ(images.Background(CDialogImages::kExitBackground), nullptr);
    EXPECT_EQ(images.FirstStrip(CDialogImages::kCloseButton), nullptr);
    images.Load();
    const QPixmap* exit = images.Background(CDialogImages::kExitBackground);
    ASSERT_NE(exit, nullptr);
    // A pixmap's cache key identifies its pixel data, so an unchanged key shows the background was
    // not drawn again on the later request.
    const qint64 drawn = exit->cacheKey();
    const CImageStrip* close = images.FirstStrip(CDialogImages::kCloseButton);
    ASSERT_NE(close, nullptr);
    // Asked again, the same pictures come back rather than new ones.
    EXPECT_EQ(images.Background(CDialogImages::kExitBackground), exit);
    EXPECT_EQ(images.Background(CDialogImages::kExitBackground)->cacheKey(), drawn);
    EXPECT_EQ(images.FirstStrip(CDialogImages::kCloseButton), close);
    EXPECT_EQ(images.SecondStrip(CDialogImages::kSecondStrips), nullptr);
}

/*
 * Checks FrameWidth's truncating division: 250 pixels over 4 frames gives 62 with the remainder
 * dropped, and 0 frames gives 0.
 */
#include "skin/CImageStrip.h"

#include <gtest/gtest.h>

TEST(CImageStripTest, FrameWidthIsTheStripWidthDividedByTheFramesTruncated)
{
    struct Case
    {
        int width, frames, frameWidth;
    };
    const Case cases[] = {{248, 4, 62}, {258, 3, 86}, {250, 4, 62}, {14, 2, 7}, {5, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CImageStrip::FrameWidth(c.width, c.frames), c.frameWidth) << c.width << "/" << c.frames;
}

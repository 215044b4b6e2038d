/*
 * A table-driven test of ShapeRegion::FromArtwork. Each case draws a small picture from rows of
 * characters, then turns the region into rows of 1 and . over the picture's size. It expects every
 * pixel that is not near-white to be inside and everything else outside. The cases cover runs
 * between gaps and at either edge, the threshold itself, all-white rows, and clients smaller or
 * larger than the picture.
 */
#include "ui/message/ShapeRegion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Fixture pictures as rows of characters: 'W' white, 'e' near-white (221 each), 'k' one channel at 220 (kept),
// '#' the bubble's colour, 'd' dark.
QRgb Colour(char c)
{
    // Any character not listed here is dark, as 'd' is.
    switch (c)
    {
    case 'W':
        return qRgb(255, 255, 255);
    case 'e':
        return qRgb(221, 221, 221);
    case 'k':
        // Green at exactly 220 is not above kNearWhite, so this pixel stays inside the shape.
        return qRgb(255, 220, 255);
    case '#':
        return qRgb(253, 238, 166);
    default:
        return qRgb(20, 20, 20);
    }
}

QImage Picture(const std::vector<std::string>& rows)
{
    // The width comes from the first row, so every row of a case must be that long.
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, Colour(rows[y][x]));
    return image;
}

// The region as rows: '1' inside, '.' outside, over the picture's size.
std::vector<std::string> Rows(const QRegion& region, QSize size)
{
    std::vector<std::string> rows;
    for (int y = 0; y < size.height(); ++y)
    {
        std::string row;
        for (int x = 0; x < size.width(); ++x)
            row += region.contains(QPoint(x, y)) ? '1' : '.';
        rows.push_back(row);
    }
    return rows;
}

struct RegionCase
{
    const char* name;
    std::vector<std::string> picture;
    QSize client;
    std::vector<std::string> expected;
};

// Makes gtest print the case's name rather than its bytes when a case fails.
void PrintTo(const RegionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShapeRegionTest : public testing::TestWithParam<RegionCase>
{
};
} // namespace

TEST_P(ShapeRegionTest, KeepsEveryPixelThatIsNotNearWhite)
{
    const RegionCase& c = GetParam();
    const QImage picture = Picture(c.picture);
    EXPECT_EQ(Rows(ShapeRegion::FromArtwork(picture, c.client), picture.size()), c.expected);
}

// In the fifth case the client is 3 by 2 on a 4 by 3 picture, which leaves out column 3 and row 2.
// In the last case the 40 by 40 client is limited to the 2 by 2 picture.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeRegionTest,
    testing::Values(
        RegionCase{"runs between white gaps", {"W##W#", "#WW##", "WWWWW"}, {5, 3}, {".11.1", "1..11", "....."}},
        RegionCase{"a run reaching the right edge and one at the left", {"#WWW#", "dd#WW"}, {5, 2}, {"1...1", "111.."}},
        RegionCase{"near-white is cut, a channel at the threshold is kept", {"eke#W"}, {5, 1}, {".1.1."}},
        RegionCase{"all white leaves nothing", {"WWW", "WeW"}, {3, 2}, {"...", "..."}},
        RegionCase{
            "only the part inside the client counts", {"####", "####", "####"}, {3, 2}, {"111.", "111.", "...."}},
        RegionCase{"a client larger than the picture adds nothing", {"#W", "W#"}, {40, 40}, {"1.", ".1"}}));

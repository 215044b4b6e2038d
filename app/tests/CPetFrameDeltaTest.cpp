#include "app/window/CPetFrameDelta.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// A transparent frame with an opaque block.
QImage FrameWithBlock(const QSize& size, const QRect& block, QRgb colour = qRgba(90, 100, 110, 255))
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            frame.setPixel(x, y, colour);
    return frame;
}

const quint32* Pixels(const QImage& image)
{
    return reinterpret_cast<const quint32*>(image.constBits());
}

int Stride(const QImage& image)
{
    return static_cast<int>(image.bytesPerLine() / 4);
}

// Read-back pixels: colours above their alpha are clamped, alpha 0 clears the pixel, and the box is tight.
TEST(CPetFrameDeltaTest, ClampFindsTheTightBoxOfVisiblePixels)
{
    std::vector<quint32> pixels(6 * 4, 0);
    pixels[1 * 6 + 2] = 0x80FF4020; // alpha 128, red above it
    pixels[2 * 6 + 4] = 0xFF102030; // opaque stays as it is
    pixels[3 * 6 + 0] = 0x00FFFFFF; // invisible colour
    const QRect box = CPetFrameDelta::ClampAndFindBox(pixels.data(), 6, 4, 6);
    EXPECT_EQ(box, QRect(QPoint(2, 1), QPoint(4, 2)));
    EXPECT_EQ(pixels[1 * 6 + 2], 0x80804020u);
    EXPECT_EQ(pixels[2 * 6 + 4], 0xFF102030u);
    EXPECT_EQ(pixels[3 * 6 + 0], 0u);

    std::vector<quint32> empty(4 * 4, 0x00123456);
    EXPECT_TRUE(CPetFrameDelta::ClampAndFindBox(empty.data(), 4, 4, 4).isEmpty());
    EXPECT_EQ(empty[5], 0u);
}

// RGBA bytes as the GL library reads them come out as the same ARGB words, clamped and boxed alike.
TEST(CPetFrameDeltaTest, RgbaPixelsBecomeArgbInTheSamePass)
{
    const quint32 argb[] = {0x80FF4020, 0xFF102030, 0x00FFFFFF, 0x40102030, 0};
    const auto toRgba = [](quint32 p) { return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu); };
    std::vector<quint32> expected(std::begin(argb), std::end(argb));
    std::vector<quint32> rgba;
    for (quint32 p : argb)
        rgba.push_back(toRgba(p));
    const QRect box = CPetFrameDelta::ClampAndFindBox(expected.data(), 5, 1, 5);
    EXPECT_EQ(CPetFrameDelta::ClampAndFindBox(rgba.data(), 5, 1, 5, true), box);
    EXPECT_EQ(rgba, expected);
    EXPECT_EQ(rgba[1], 0xFF102030u);
}

// The same pixels again change nothing; a moved pet dirties exactly the union of its old and new boxes, and
// the old place is left transparent.
TEST(CPetFrameDeltaTest, ApplyReportsOnlyChangesWithinTheUnionOfBoxes)
{
    const QSize size(64, 48);
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    const QRect first(10, 10, 8, 6);
    const QImage one = FrameWithBlock(size, first);
    EXPECT_EQ(CPetFrameDelta::Apply(shown, QRect(), first, Pixels(one), one.rect(), Stride(one)), first);
    EXPECT_EQ(shown, one);
    EXPECT_TRUE(CPetFrameDelta::Apply(shown, first, first, Pixels(one), one.rect(), Stride(one)).isEmpty());

    const QRect moved(30, 20, 8, 6);
    const QImage two = FrameWithBlock(size, moved);
    // Only the area around the new box is handed over, as the read-back does.
    const QRect area = moved.adjusted(-2, -2, 2, 2);
    const QImage part = two.copy(area);
    EXPECT_EQ(CPetFrameDelta::Apply(shown, first, moved, Pixels(part), area, Stride(part)), first | moved);
    EXPECT_EQ(shown, two);

    // Hidden: no new box, the old one is cleared once and then nothing changes any more.
    EXPECT_EQ(CPetFrameDelta::Apply(shown, moved, QRect(), nullptr, QRect(), 0), moved);
    EXPECT_TRUE(CPetFrameDelta::Apply(shown, QRect(), QRect(), nullptr, QRect(), 0).isEmpty());
    EXPECT_EQ(CPetFrameDelta::FindBox(shown), QRect());
}
} // namespace

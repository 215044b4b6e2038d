/*
 * Prepares and applies pet frames as 32-bit pixels. Freshly read pixels are clamped to valid
 * premultiplied values and boxed in one pass, FindBox boxes an image already in memory, and Apply
 * takes the old and new boxes to rewrite the shown frame row by row: it clears what lies outside
 * the new box and copies what lies inside. Each span is compared before it is written, so a frame
 * that looks the same yields an empty rectangle and no repaint.
 */
#include "app/window/CPetFrameDelta.h"

#include <algorithm>
#include <cstring>

namespace
{
/// Clears the pixels [from, to) of a row; true when one of them was not already clear.
bool ClearSpan(quint32* row, int from, int to)
{
    // A span that is already clear is read but not written; an empty range (from equal to to)
    // reports no change.
    bool changed = false;
    for (int x = from; x < to; ++x)
        changed |= row[x] != 0;
    if (changed)
        std::memset(row + from, 0, static_cast<std::size_t>(to - from) * sizeof(quint32));
    return changed;
}

/// Copies count pixels unless they are there already; true when they were not.
bool CopySpan(quint32* to, const quint32* from, int count)
{
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(quint32);
    // An identical span is left untouched and reports false.
    if (std::memcmp(to, from, bytes) == 0)
        return false;
    std::memcpy(to, from, bytes);
    return true;
}
} // namespace

namespace
{
// Rgba is a template argument so the per-pixel swizzle test costs nothing in the loop.
template <bool Rgba> QRect ClampAndFindBoxOf(quint32* pixels, int width, int height, int strideWords)
{
    // left starts at width and right at -1, so rows without visible pixels leave them alone; right
    // still negative at the end means nothing was visible.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
    {
        quint32* row = pixels + static_cast<std::ptrdiff_t>(y) * strideWords;
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
        {
            quint32 p = row[x];
            // Alpha is taken before the swizzle, which keeps the top byte, so it is the same in
            // both layouts.
            const quint32 a = p >> 24;
            if (a == 0)
            {
                // Any colour bits under zero alpha are dropped.
                row[x] = 0;
                continue;
            }
            if (first < 0)
                first = x;
            last = x;
            if constexpr (Rgba)
                p = CPetFrameDelta::RgbaToArgb(p);
            // With full alpha no channel can exceed it, so only a swizzled pixel needs writing
            // back.
            if (a == 255)
            {
                if constexpr (Rgba)
                    row[x] = p;
                continue;
            }
            // For example, alpha 0x80 with red 0xA0 stores red 0x80.
            const quint32 r = std::min((p >> 16) & 0xFF, a);
            const quint32 g = std::min((p >> 8) & 0xFF, a);
            const quint32 b = std::min(p & 0xFF, a);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        // Rows go downward, so the last row with a visible pixel is the bottom.
        bottom = y;
    }
    if (right < 0)
        return QRect();
    // Both corners are inclusive: visible pixels at x 3 to 5 give a width of 3.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

QRect CPetFrameDelta::ClampAndFindBox(quint32* pixels, int width, int height, int strideWords, bool rgba)
{
    return rgba ? ClampAndFindBoxOf<true>(pixels, width, height, strideWords)
                : ClampAndFindBoxOf<false>(pixels, width, height, strideWords);
}

QRect CPetFrameDelta::FindBox(const QImage& image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < image.height(); ++y)
    {
        // Rows are stepped by bytesPerLine, since a row may hold padding beyond its pixels.
        const auto* row = reinterpret_cast<const quint32*>(bits + y * stride);
        for (int x = 0; x < image.width(); ++x)
        {
            if ((row[x] >> 24) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect CPetFrameDelta::Apply(QImage& frame, const QRect& oldBox, const QRect& newBox, const quint32* source,
                            const QRect& area, int sourceStride)
{
    const QRect dirty = (oldBox | newBox) & frame.rect();
    if (dirty.isEmpty())
        return QRect();
    uchar* bits = frame.bits(); // the caller owns the image alone: no copy is made here
    const qsizetype stride = frame.bytesPerLine();
    bool changed = false;
    for (int y = dirty.top(); y <= dirty.bottom(); ++y)
    {
        auto* row = reinterpret_cast<quint32*>(bits + y * stride);
        // A row outside the new box, or any row when that box is empty, is cleared across the
        // whole dirty span.
        if (newBox.isEmpty() || y < newBox.top() || y > newBox.bottom())
        {
            changed |= ClearSpan(row, dirty.left(), dirty.right() + 1);
            continue;
        }
        // For example, with area at (10, 20), newBox left 15 and y 22, the copy starts at source
        // row 2, column 5.
        const quint32* from =
            source + static_cast<std::ptrdiff_t>(y - area.top()) * sourceStride + (newBox.left() - area.left());
        // The new box lies inside the dirty union, so the spans left and right of it may be empty
        // and then change nothing.
        changed |= ClearSpan(row, dirty.left(), newBox.left());
        changed |= CopySpan(row + newBox.left(), from, newBox.width());
        changed |= ClearSpan(row, newBox.right() + 1, dirty.right() + 1);
    }
    // The whole union is reported even when only part of it changed.
    return changed ? dirty : QRect();
}

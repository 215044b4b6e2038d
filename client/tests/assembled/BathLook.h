#pragma once
// What a bath looks like in the pet window's pixels: the lather (bright white blobs that were not there before),
// the shower's water (blue streaks, also as they show over a grey or a dark desktop) and the pet's outline,
// measured against a frame of the same pose.
#include "client/tests/assembled/PetWindowPixels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace assembled
{
using Frame = PetWindowPixels::Frame;

inline int Channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xff);
}

/// A pixel the pet (or anything on it) covers.
inline bool Covered(std::uint32_t pixel)
{
    return Channel(pixel, 24) > 60;
}

/// A near-white pixel that was not near-white in the reference, where nothing was: lather.
inline bool IsLather(const Frame& frame, const Frame& reference, size_t i)
{
    const std::uint32_t now = frame.pixels[i];
    const std::uint32_t was = reference.pixels[i];
    const bool white = Covered(now) && Channel(now, 16) > 205 && Channel(now, 8) > 205 && Channel(now, 0) > 205;
    const bool wasWhite = Covered(was) && Channel(was, 16) > 205 && Channel(was, 8) > 205 && Channel(was, 0) > 205;
    return white && !wasWhite;
}

/// A blue pixel that was not there in the reference: the shower's water.
inline bool IsWater(const Frame& frame, const Frame& reference, size_t i)
{
    const std::uint32_t now = frame.pixels[i];
    const std::uint32_t was = reference.pixels[i];
    const auto blue = [](std::uint32_t p)
    { return Covered(p) && Channel(p, 0) > 140 && Channel(p, 0) - Channel(p, 16) > 40; };
    return blue(now) && !blue(was);
}

/// A channel of the pixel as it shows over a desktop of one grey level: the window's pixels are premultiplied, so
/// the desktop shows through by what the pixel's alpha leaves.
inline int Over(std::uint32_t pixel, int shift, int desktop)
{
    return Channel(pixel, shift) + desktop * (255 - Channel(pixel, 24)) / 255;
}

/// A pixel that shows as water over that desktop: clearly blue, however grey or dark the desktop is.
inline bool ShowsAsWater(std::uint32_t pixel, int desktop)
{
    const int red = Over(pixel, 16, desktop), green = Over(pixel, 8, desktop), blue = Over(pixel, 0, desktop);
    return blue > 110 && blue - red > 70 && blue - green > 30;
}

/// The pixels that show as water over that desktop and did not in the reference.
inline int CountWaterOver(const Frame& frame, const Frame& reference, int desktop)
{
    int count = 0;
    if (frame.pixels.size() == reference.pixels.size())
        for (size_t i = 0; i < frame.pixels.size(); ++i)
            count += ShowsAsWater(frame.pixels[i], desktop) && !ShowsAsWater(reference.pixels[i], desktop) ? 1 : 0;
    return count;
}

/// The first row from the top in which the column is covered; -1 when none is.
inline int TopOfColumn(const Frame& frame, int x)
{
    for (int y = 0; y < frame.height; ++y)
        if (Covered(frame.pixels[static_cast<size_t>(y) * frame.width + x]))
            return y;
    return -1;
}

struct LatherCount
{
    int pixels = 0;
    /// Of those, the ones outside the reference's outline (grown by a few pixels, for the blobs' rims).
    int outside = 0;
};

inline LatherCount CountLather(const Frame& frame, const Frame& reference, int rim = 4)
{
    LatherCount count;
    if (frame.pixels.size() != reference.pixels.size())
        return count;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const size_t i = static_cast<size_t>(y) * frame.width + x;
            if (!IsLather(frame, reference, i))
                continue;
            ++count.pixels;
            bool inside = false;
            for (int dy = -rim; dy <= rim && !inside; ++dy)
                for (int dx = -rim; dx <= rim && !inside; ++dx)
                {
                    const int u = x + dx, v = y + dy;
                    inside = u >= 0 && v >= 0 && u < frame.width && v < frame.height &&
                             Covered(reference.pixels[static_cast<size_t>(v) * frame.width + u]);
                }
            if (!inside)
                ++count.outside;
        }
    return count;
}

/// The lather pixels within `reach` pixels (a square) of a point.
inline int CountLatherNear(const Frame& frame, const Frame& reference, int x, int y, int reach)
{
    int count = 0;
    if (frame.pixels.size() != reference.pixels.size())
        return count;
    for (int v = std::max(0, y - reach); v <= std::min(frame.height - 1, y + reach); ++v)
        for (int u = std::max(0, x - reach); u <= std::min(frame.width - 1, x + reach); ++u)
            count += IsLather(frame, reference, static_cast<size_t>(v) * frame.width + u) ? 1 : 0;
    return count;
}

/// The lather pixels whose eight neighbours are lather too: the inside of the blobs. The sparkles of a clean pet
/// have near-white cores as well, but they are thin crosses, with hardly a pixel inside.
inline int CountLatherInside(const Frame& frame, const Frame& reference)
{
    int count = 0;
    if (frame.pixels.size() != reference.pixels.size())
        return count;
    const auto lather = [&](int x, int y)
    { return IsLather(frame, reference, static_cast<size_t>(y) * frame.width + x); };
    for (int y = 1; y + 1 < frame.height; ++y)
        for (int x = 1; x + 1 < frame.width; ++x)
        {
            bool inside = true;
            for (int dy = -1; dy <= 1 && inside; ++dy)
                for (int dx = -1; dx <= 1 && inside; ++dx)
                    inside = lather(x + dx, y + dy);
            count += inside ? 1 : 0;
        }
    return count;
}

inline int CountWater(const Frame& frame, const Frame& reference)
{
    int count = 0;
    if (frame.pixels.size() == reference.pixels.size())
        for (size_t i = 0; i < frame.pixels.size(); ++i)
            count += IsWater(frame, reference, i) ? 1 : 0;
    return count;
}

/// A point of the body in a column, `percent` of the way down it: the body from the lowest covered pixel up to the
/// first gap above it (so that legs held up in the air, with air between them and the body, are left out); -1 when
/// the column is empty.
inline int BodyInColumn(const Frame& frame, int x, int percent)
{
    const auto covered = [&](int y) { return Covered(frame.pixels[static_cast<size_t>(y) * frame.width + x]); };
    int bottom = frame.height - 1;
    while (bottom >= 0 && !covered(bottom))
        --bottom;
    if (bottom < 0)
        return -1;
    int top = bottom;
    while (top > 0 && covered(top - 1))
        --top;
    return top + (bottom - top) * percent / 100;
}

/// The box around the covered pixels.
struct Box
{
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

inline Box Outline(const Frame& frame)
{
    Box box{frame.width, frame.height, -1, -1};
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (Covered(frame.pixels[static_cast<size_t>(y) * frame.width + x]))
            {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

/// The frame as a picture file (PPM, alpha over black), for looking at a failure.
inline void SaveFrame(const Frame& frame, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << frame.width << " " << frame.height << "\n255\n";
    for (std::uint32_t p : frame.pixels)
    {
        const char rgb[3] = {static_cast<char>(Channel(p, 16)), static_cast<char>(Channel(p, 8)),
                             static_cast<char>(Channel(p, 0))};
        out.write(rgb, 3);
    }
}
} // namespace assembled

#pragma once
// What the yellow halo looks like in the pet window's pixels: golden pixels, red and green strong and blue weak,
// which the husky (grey, white and black) never shows.
#include "client/tests/assembled/PetWindowPixels.h"

#include <algorithm>
#include <cstdint>

namespace assembled
{
/// The golden pixels of one frame.
inline int HaloPixels(const PetWindowPixels::Frame& frame)
{
    int golden = 0;
    for (std::uint32_t p : frame.pixels)
    {
        const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (r >= 120 && g >= 80 && r - b >= 80 && g - b >= 40)
            ++golden;
    }
    return golden;
}

/// The most golden pixels the pet window shows in a frame within the time, looking until there are `enough`.
inline int MostHaloPixels(PetWindowPixels& pet, int enough, int timeoutMs)
{
    int most = 0;
    hltest::WaitFor(
        [&]
        {
            if (const auto frame = pet.Grab())
                most = std::max(most, HaloPixels(*frame));
            return most >= enough;
        },
        timeoutMs, 100);
    return most;
}
} // namespace assembled

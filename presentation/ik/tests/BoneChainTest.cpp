/*
 * Checks that a new BoneChain starts at preset 0 with length 4, that presets 0 to 9 give the
 * tabled lengths, and that preset 12 falls back to preset 0 with length 3.
 */
#include "presentation/ik/BoneChain.h"

#include <gtest/gtest.h>

namespace
{
TEST(BoneChainTest, PresetsGiveTheirLengths)
{
    Ossel::BoneChain chain(nullptr);
    EXPECT_EQ(chain.Length(), 4);
    EXPECT_EQ(chain.Preset(), 0);
    const int lengths[10] = {3, 4, 5, 3, 2, 2, 4, 2, 2, 2};
    for (unsigned preset = 0; preset < 10; ++preset)
    {
        chain.SetPreset(preset);
        EXPECT_EQ(chain.Preset(), static_cast<int>(preset));
        EXPECT_EQ(chain.Length(), lengths[preset]) << preset;
    }
    chain.SetPreset(12);
    EXPECT_EQ(chain.Preset(), 0);
    EXPECT_EQ(chain.Length(), 3);
}
} // namespace

/*
 * Writes a float, a double, a byte and two raw bytes, then reads them back through
 * MemoryReadBuffer; reads past the end must give zeros and set overrun.
 */
#include "physics/layer/MemoryReadBuffer.h"
#include "physics/layer/MemoryWriteBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
TEST(MemoryReadBufferTest, ReadsBackWhatWasWrittenAndNeverPastTheEnd)
{
    MemoryWriteBuffer out;
    out.storeFloat(1.5f).storeDouble(-2.25).storeByte(9);
    const std::uint8_t word[] = {0x34, 0x12};
    out.storeBuffer(word, 2);

    MemoryReadBuffer in(out.data(), out.currentSize());
    EXPECT_EQ(in.readFloat(), 1.5f);
    EXPECT_EQ(in.readDouble(), -2.25);
    EXPECT_EQ(in.readByte(), 9);
    // 0x34 then 0x12 read as 0x1234, so words are little-endian.
    EXPECT_EQ(in.readWord(), 0x1234);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.overrun());

    EXPECT_EQ(in.readDword(), 0u);
    std::uint8_t spill[4] = {1, 2, 3, 4};
    in.readBuffer(spill, sizeof spill);
    EXPECT_EQ(spill[0], 0);
    EXPECT_TRUE(in.overrun());
}
} // namespace

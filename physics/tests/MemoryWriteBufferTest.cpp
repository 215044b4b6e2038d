#include "physics/layer/MemoryWriteBuffer.h"
#include "physics/layer/MemoryReadBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct GrowthStep
{
    std::size_t write;
    std::uint32_t size;
    std::uint32_t capacity;
};

TEST(MemoryWriteBuffer, GrowsByTheNeedPlus4096)
{
    const GrowthStep steps[] = {{1, 1, 4097}, {4096, 4097, 4097}, {1, 4098, 4098 + 4096}, {4096, 8194, 8194}};
    MemoryWriteBuffer buffer;
    const std::uint8_t* before = nullptr;
    for (const GrowthStep& step : steps)
    {
        std::vector<std::uint8_t> bytes(step.write, 0x5A);
        const std::uint32_t capacity = buffer.maxSize();
        buffer.storeBuffer(bytes.data(), bytes.size());
        EXPECT_EQ(buffer.currentSize(), step.size);
        EXPECT_EQ(buffer.maxSize(), step.capacity);
        if (capacity == step.capacity)
            EXPECT_EQ(buffer.data(), before) << "no reallocation within the capacity";
        before = buffer.data();
    }
    EXPECT_EQ(buffer.data()[8193], 0x5A);
}

TEST(MemoryWriteBuffer, StoresValuesLittleEndianAndReadsNothing)
{
    MemoryWriteBuffer buffer;
    buffer.storeDword(0x11223344).storeWord(0x5566).storeByte(0x77);
    const std::uint8_t expected[] = {0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x77};
    ASSERT_EQ(buffer.currentSize(), sizeof expected);
    for (std::size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(buffer.data()[i], expected[i]) << i;
    EXPECT_EQ(buffer.readDword(), 0u);
}

TEST(MemoryReadBuffer, ReadsBackWhatWasWrittenAndNeverPastTheEnd)
{
    MemoryWriteBuffer out;
    out.storeFloat(1.5f).storeDouble(-2.25).storeByte(9);
    const std::uint8_t word[] = {0x34, 0x12};
    out.storeBuffer(word, 2);

    MemoryReadBuffer in(out.data(), out.currentSize());
    EXPECT_EQ(in.readFloat(), 1.5f);
    EXPECT_EQ(in.readDouble(), -2.25);
    EXPECT_EQ(in.readByte(), 9);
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

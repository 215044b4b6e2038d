/*
 * Tests how MemoryWriteBuffer grows and how it lays out the values it stores.
 */
#include "physics/layer/MemoryWriteBuffer.h"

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

TEST(MemoryWriteBufferTest, GrowsByTheNeedPlus4096)
{
    // Each growth allocates the needed size plus 4096: 1 byte gives capacity 4097, and 4096 more
    // fill it exactly. The next byte grows it to 4098 + 4096 = 8194, and 4096 more fill that.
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
        // When this write left the capacity unchanged, no reallocation happened, so the data
        // pointer must stay the same.
        if (capacity == step.capacity)
            EXPECT_EQ(buffer.data(), before) << "no reallocation within the capacity";
        before = buffer.data();
    }
    EXPECT_EQ(buffer.data()[8193], 0x5A);
}

TEST(MemoryWriteBufferTest, StoresValuesLittleEndianAndReadsNothing)
{
    MemoryWriteBuffer buffer;
    buffer.storeDword(0x11223344).storeWord(0x5566).storeByte(0x77);
    const std::uint8_t expected[] = {0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x77};
    ASSERT_EQ(buffer.currentSize(), sizeof expected);
    for (std::size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(buffer.data()[i], expected[i]) << i;
    // Reading from a write buffer returns 0.
    EXPECT_EQ(buffer.readDword(), 0u);
}
} // namespace

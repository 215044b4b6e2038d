/*
 * Appends bytes to an owned, growing array. Each typed store is turned into little-endian bytes
 * and passed to storeBuffer, the only place that allocates. Sizes are kept in 32 bits, so
 * storeBuffer works in 64 bits and refuses growth that would not fit.
 */
#include "physics/layer/MemoryWriteBuffer.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace
{
template <class T> void StoreLittleEndian(MemoryWriteBuffer& buffer, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    static_assert(sizeof(T) <= 8, "scalar values only");
    // The stream's byte order is little-endian whatever the machine's.
    const std::uint16_t probe = 1;
    // The probe's first byte is 1 only on a little-endian host; on any other host the bytes are
    // reversed in place before being appended.
    if (*reinterpret_cast<const unsigned char*>(&probe) != 1)
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    buffer.storeBuffer(bytes, sizeof(T));
}
} // namespace

PxStream& MemoryWriteBuffer::storeByte(std::uint8_t value)
{
    return storeBuffer(&value, 1);
}

PxStream& MemoryWriteBuffer::storeWord(std::uint16_t value)
{
    StoreLittleEndian(*this, value);
    return *this;
}

PxStream& MemoryWriteBuffer::storeDword(std::uint32_t value)
{
    StoreLittleEndian(*this, value);
    return *this;
}

PxStream& MemoryWriteBuffer::storeFloat(float value)
{
    StoreLittleEndian(*this, value);
    return *this;
}

PxStream& MemoryWriteBuffer::storeDouble(double value)
{
    StoreLittleEndian(*this, value);
    return *this;
}

PxStream& MemoryWriteBuffer::storeBuffer(const void* source, std::size_t size)
{
    if (size == 0)
        return *this;
    const std::uint64_t needed = std::uint64_t(currentSize_) + size;
    // The limit includes kGrowth because the allocation below asks for needed + kGrowth. With
    // currentSize_ 4294963200, a 10-byte store is refused even though the 4294963210 bytes of data
    // alone would fit.
    if (needed + kGrowth > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("memory write buffer past 4 GiB");
    if (maxSize_ < needed)
    {
        // From empty, a 4-byte store allocates 4100 bytes, so the next 4096 bytes of stores reuse
        // it; only the used prefix is copied, and the old block is freed when data_ is replaced.
        const auto grown = static_cast<std::uint32_t>(needed + kGrowth);
        std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[grown]);
        if (data_)
            std::memcpy(bigger.get(), data_.get(), currentSize_);
        data_ = std::move(bigger);
        maxSize_ = grown;
    }
    std::memcpy(data_.get() + currentSize_, source, size);
    currentSize_ = static_cast<std::uint32_t>(needed);
    return *this;
}

/*
 * Reads little-endian scalars and raw bytes from a borrowed byte range. Every read goes through
 * Take, which either copies and advances the cursor, or, when too few bytes remain, zero-fills the
 * destination, sets the overrun flag and leaves the cursor where it was.
 */
#include "physics/layer/MemoryReadBuffer.h"

#include <cstring>
#include <utility>

namespace
{
template <class T> T FromLittleEndian(const unsigned char* bytes)
{
    T value{};
    unsigned char ordered[sizeof(T)];
    std::memcpy(ordered, bytes, sizeof(T));
    const std::uint16_t probe = 1;
    // The first byte of 1 in memory is 1 only on a little-endian host; otherwise the copied bytes
    // are reversed before being reinterpreted as T.
    if (*reinterpret_cast<const unsigned char*>(&probe) != 1)
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(ordered[i], ordered[sizeof(T) - 1 - i]);
    std::memcpy(&value, ordered, sizeof(T));
    return value;
}
} // namespace

void MemoryReadBuffer::Take(void* destination, std::size_t size) const
{
    // A refused read takes nothing. With 3 bytes left, readDword gives 0, but a following readByte
    // still gets the next byte.
    if (size > remaining())
    {
        overrun_ = true;
        std::memset(destination, 0, size);
        return;
    }
    if (size)
        std::memcpy(destination, cursor_, size);
    cursor_ += size;
}

std::uint8_t MemoryReadBuffer::readByte() const
{
    std::uint8_t b = 0;
    Take(&b, 1);
    return b;
}

std::uint16_t MemoryReadBuffer::readWord() const
{
    unsigned char b[2];
    Take(b, 2);
    return FromLittleEndian<std::uint16_t>(b);
}

std::uint32_t MemoryReadBuffer::readDword() const
{
    unsigned char b[4];
    Take(b, 4);
    return FromLittleEndian<std::uint32_t>(b);
}

float MemoryReadBuffer::readFloat() const
{
    unsigned char b[4];
    Take(b, 4);
    return FromLittleEndian<float>(b);
}

double MemoryReadBuffer::readDouble() const
{
    unsigned char b[8];
    Take(b, 8);
    return FromLittleEndian<double>(b);
}

void MemoryReadBuffer::readBuffer(void* destination, std::size_t size) const
{
    Take(destination, size);
}

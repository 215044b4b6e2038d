/*
 * A pure interface for a byte stream, with a read and a store call for each width. Reads are const
 * yet each returns the next value, so implementations keep their position outside their logical
 * state.
 */
#pragma once
#include <cstddef>
#include <cstdint>

/// The byte stream through which meshes are cooked and read back. Multi-byte values are little-endian.
class PxStream
{
public:
    virtual ~PxStream() = default;
    virtual std::uint8_t readByte() const = 0;
    virtual std::uint16_t readWord() const = 0;
    virtual std::uint32_t readDword() const = 0;
    virtual float readFloat() const = 0;
    virtual double readDouble() const = 0;
    virtual void readBuffer(void* destination, std::size_t size) const = 0;
    // Each store returns the stream itself, so stores chain, as in s.storeByte(1).storeDword(n).
    virtual PxStream& storeByte(std::uint8_t value) = 0;
    virtual PxStream& storeWord(std::uint16_t value) = 0;
    virtual PxStream& storeDword(std::uint32_t value) = 0;
    virtual PxStream& storeFloat(float value) = 0;
    virtual PxStream& storeDouble(double value) = 0;
    virtual PxStream& storeBuffer(const void* source, std::size_t size) = 0;
};

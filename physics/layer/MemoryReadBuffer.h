#pragma once
#include "physics/layer/PxStream.h"

/// A cursor over bytes someone else owns (in practice a MemoryWriteBuffer that outlives it). It knows
/// their length: a read past the end reads nothing, gives 0 and marks the buffer as overrun.
class MemoryReadBuffer : public PxStream
{
public:
    MemoryReadBuffer(const std::uint8_t* data, std::size_t length) : cursor_(data), end_(data ? data + length : data) {}

    std::uint8_t readByte() const override;
    std::uint16_t readWord() const override;
    std::uint32_t readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    void readBuffer(void* destination, std::size_t size) const override;
    PxStream& storeByte(std::uint8_t) override { return *this; }
    PxStream& storeWord(std::uint16_t) override { return *this; }
    PxStream& storeDword(std::uint32_t) override { return *this; }
    PxStream& storeFloat(float) override { return *this; }
    PxStream& storeDouble(double) override { return *this; }
    PxStream& storeBuffer(const void*, std::size_t) override { return *this; }

    std::size_t remaining() const { return static_cast<std::size_t>(end_ - cursor_); }
    bool overrun() const { return overrun_; }

private:
    /// Copies size bytes and advances, or zero-fills and marks the overrun.
    void Take(void* destination, std::size_t size) const;

    mutable const std::uint8_t* cursor_;
    const std::uint8_t* end_;
    mutable bool overrun_ = false;
};

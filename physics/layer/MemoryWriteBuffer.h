#pragma once
#include "physics/layer/PxStream.h"

#include <memory>

/// A growing buffer that only takes writes: it grows to the size needed plus 4096 bytes, so a run of small
/// writes reallocates once per 4096 bytes. Reads give 0.
class MemoryWriteBuffer : public PxStream
{
public:
    static constexpr std::uint32_t kGrowth = 4096;

    MemoryWriteBuffer() = default;

    std::uint8_t readByte() const override { return 0; }
    std::uint16_t readWord() const override { return 0; }
    std::uint32_t readDword() const override { return 0; }
    float readFloat() const override { return 0.0f; }
    double readDouble() const override { return 0.0; }
    void readBuffer(void*, std::size_t) const override {}
    PxStream& storeByte(std::uint8_t value) override;
    PxStream& storeWord(std::uint16_t value) override;
    PxStream& storeDword(std::uint32_t value) override;
    PxStream& storeFloat(float value) override;
    PxStream& storeDouble(double value) override;
    /// Throws std::length_error past 4 GiB.
    PxStream& storeBuffer(const void* source, std::size_t size) override;

    std::uint32_t currentSize() const { return currentSize_; }
    std::uint32_t maxSize() const { return maxSize_; }
    const std::uint8_t* data() const { return data_.get(); }

private:
    std::uint32_t currentSize_ = 0;
    std::uint32_t maxSize_ = 0;
    std::unique_ptr<std::uint8_t[]> data_;
};

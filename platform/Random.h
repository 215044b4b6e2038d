#pragma once
#include <cstdint>

namespace hl
{
/// A source of 15-bit random numbers, 0..32767, as the C runtime's rand() the design assumes.
class IRandom
{
public:
    virtual ~IRandom() = default;
    virtual int next() = 0;
    virtual void seed(std::uint32_t s) = 0;
    static constexpr int kMax = 0x7FFF;
};

/// The linear congruential generator: x = x*214013 + 2531011; result (x >> 16) & 0x7FFF. Seeded like srand.
class LcgRandom : public IRandom
{
public:
    explicit LcgRandom(std::uint32_t s = 1) : state_(s) {}
    int next() override
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    void seed(std::uint32_t s) override { state_ = s; }

private:
    std::uint32_t state_;
};
} // namespace hl

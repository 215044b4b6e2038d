#pragma once

namespace Quor
{
/// A source of 15-bit random numbers, 0..32767, with the C runtime's rand() semantics.
class IQuorRandom
{
public:
    virtual ~IQuorRandom() = default;
    virtual int next() = 0;
    static constexpr int kMax = 0x7FFF;
};
} // namespace Quor

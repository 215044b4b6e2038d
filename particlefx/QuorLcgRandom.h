#pragma once

#include "particlefx/IQuorRandom.h"

#include <cstdint>

namespace Quor
{
/// The C runtime's generator: x = x*214013 + 2531011, result (x >> 16) & 0x7FFF; seeded like srand.
class QuorLcgRandom : public IQuorRandom
{
public:
    explicit QuorLcgRandom(std::uint32_t seed = 1) : mState(seed) {}
    int next() override
    {
        mState = mState * 214013u + 2531011u;
        return static_cast<int>((mState >> 16) & 0x7FFF);
    }
    void seed(std::uint32_t s) { mState = s; }

private:
    std::uint32_t mState;
};
} // namespace Quor

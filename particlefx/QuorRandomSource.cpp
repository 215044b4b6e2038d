/*
 * Hands out the random source last set, or, while none is set, a single generator that is made on
 * first use and kept for the program's life.
 */
#include "particlefx/QuorRandomSource.h"

#include "particlefx/QuorLcgRandom.h"

namespace Quor
{
namespace
{
QuorLcgRandom& ownGenerator()
{
    static QuorLcgRandom generator;
    return generator;
}

IQuorRandom*& current()
{
    static IQuorRandom* source = nullptr;
    return source;
}
} // namespace

void QuorRandomSource::set(IQuorRandom* source)
{
    current() = source;
}

IQuorRandom& QuorRandomSource::get()
{
    IQuorRandom* source = current();
    return source ? *source : ownGenerator();
}
} // namespace Quor

#pragma once

#include "particlefx/IQuorRandom.h"
#include "particlefx/QuorParticlePrerequisites.h"

namespace Quor
{
/// The library's one random source. Emitters and affectors are made by the engine from scripts, so they
/// cannot be handed a source; they all draw from this one, which tests replace with a seeded generator.
class _QuorParticleExport QuorRandomSource
{
public:
    /// Replaces the source; null restores the library's own generator. The caller keeps ownership and
    /// must keep the source alive until it is replaced again.
    static void set(IQuorRandom* source);
    static IQuorRandom& get();
    static int next() { return get().next(); }
    /// Uniform in [0, 1].
    static float unit() { return static_cast<float>(next()) / static_cast<float>(IQuorRandom::kMax); }
    /// Uniform in [low, high].
    static float range(float low, float high) { return low + (high - low) * unit(); }
};
} // namespace Quor

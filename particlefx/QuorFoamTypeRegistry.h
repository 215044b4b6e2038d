#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

namespace Quor
{
/// Keeps the factories of the foam emitter and affector types for the life of the process and makes sure
/// the engine's particle-system manager knows them. The engine offers no way to unregister a factory and
/// its manager may outlive any object of ours, so the factories are never destroyed before process exit.
class _QuorParticleExport QuorFoamTypeRegistry
{
public:
    /// Registers both types with the current particle-system manager unless it already holds our
    /// factories; safe to call any number of times and again after a new engine root was made.
    static void ensureRegistered();
    /// Registers both types again, replacing whatever factories carry their names.
    static void registerTypes();
};
} // namespace Quor

#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

namespace Quor
{
/// Keeps the factories of the foam emitter and affector types for the life of the process and makes sure
/// the engine's particle-system manager knows them. The manager may outlive any object of ours, so the
/// factories are never destroyed before process exit; unregistering only takes them out of its tables.
class _QuorParticleExport QuorFoamTypeRegistry
{
public:
    /// Registers both types with the current particle-system manager unless it already holds our
    /// factories; safe to call any number of times and again after a new engine root was made.
    static void ensureRegistered();
    /// Registers both types again, replacing whatever factories carry their names.
    static void registerTypes();
    /// Takes our factories out of the current particle-system manager, with the templates built from our types;
    /// entries of the same names that belong to someone else stay. No live particle system of ours may remain:
    /// the engine finds an emitter's or affector's factory by type name when it destroys one.
    static void unregisterTypes();
};
} // namespace Quor

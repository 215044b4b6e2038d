#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

namespace Quor
{
/// Holds the process-wide instance of T. The owner constructs it with the arguments it needs (a scene
/// manager), which a create-on-first-use holder cannot supply, and registers itself at the end of its own
/// constructor: while this base is being built the object is not yet a T, so it cannot be handed out as one.
/// A second instance replaces the registration; destroying any instance clears it.
template <typename T> class Singleton
{
public:
    Singleton() = default;
    ~Singleton() { ms_Singleton = nullptr; }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) { return *this; }

    static T* getSingletonPtr() { return ms_Singleton; }
    static T& getSingleton() { return *ms_Singleton; }

protected:
    static void registerInstance(T* instance) { ms_Singleton = instance; }

    static T* ms_Singleton;
};
} // namespace Quor

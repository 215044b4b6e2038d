#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

namespace Quor
{
/// Registers the object built from it as the process-wide instance of T. The owner constructs it with
/// the arguments it needs (a scene manager), which a create-on-first-use holder cannot supply. A second
/// instance replaces the registration; destroying any instance clears it.
template <typename T> class Singleton
{
public:
    Singleton() { ms_Singleton = static_cast<T*>(this); }
    ~Singleton() { ms_Singleton = nullptr; }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) { return *this; }

    static T* getSingletonPtr() { return ms_Singleton; }
    static T& getSingleton() { return *ms_Singleton; }

protected:
    static T* ms_Singleton;
};
} // namespace Quor

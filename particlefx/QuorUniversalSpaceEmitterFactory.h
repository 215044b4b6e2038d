#pragma once

#include "particlefx/QuorUniversalSpaceEmitter.h"

#include <OgreParticleEmitterFactory.h>

namespace Quor
{
/// Makes "QuorUniversalSpace" emitters; the engine's factory base destroys the ones still alive.
class _QuorParticleExport QuorUniversalSpaceEmitterFactory : public Ogre::ParticleEmitterFactory
{
public:
    Ogre::String getName() const override { return "QuorUniversalSpace"; }
    Ogre::ParticleEmitter* createEmitter(Ogre::ParticleSystem* psys) override
    {
        Ogre::ParticleEmitter* emitter = OGRE_NEW QuorUniversalSpaceEmitter(psys);
        mEmitters.push_back(emitter);
        return emitter;
    }
};
} // namespace Quor

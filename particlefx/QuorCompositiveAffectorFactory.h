#pragma once

#include "particlefx/QuorCompositiveAffector.h"

#include <OgreParticleAffectorFactory.h>

namespace Quor
{
/// Makes "QuorCompositive" affectors; the engine's factory base destroys the ones still alive.
class _QuorParticleExport QuorCompositiveAffectorFactory : public Ogre::ParticleAffectorFactory
{
public:
    Ogre::String getName() const override { return "QuorCompositive"; }
    Ogre::ParticleAffector* createAffector(Ogre::ParticleSystem* psys) override
    {
        Ogre::ParticleAffector* affector = OGRE_NEW QuorCompositiveAffector(psys);
        mAffectors.push_back(affector);
        return affector;
    }
};
} // namespace Quor

#pragma once

#include "particlefx/QuorUniversalAreaEmitter.h"

namespace Quor
{
/// Emitter type "QuorUniversalSpace": particles at random points of the box, each with a random spin.
class _QuorParticleExport QuorUniversalSpaceEmitter : public QuorUniversalAreaEmitter
{
public:
    explicit QuorUniversalSpaceEmitter(Ogre::ParticleSystem* psys);
    ~QuorUniversalSpaceEmitter() override = default;

    void _initParticle(Ogre::Particle* particle) override;
    /// Uniform in [0, 6.28) radians.
    void genEmissionRotation(Ogre::Radian& rotation);
};
} // namespace Quor

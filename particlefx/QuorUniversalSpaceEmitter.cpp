/*
 * Places each new particle at a random point of the emitter's box and gives it a random starting
 * spin, then fills in its colour, direction, speed and life. It uses the engine's generators for
 * all but the spin. Random values come from QuorRandomSource, so a test that sets a seeded source
 * there gets the same positions and spins each run. The factory in the matching header creates
 * these emitters under the type name "QuorUniversalSpace".
 */
#include "particlefx/QuorUniversalSpaceEmitter.h"

#include "particlefx/QuorRandomSource.h"

#include <OgreParticle.h>

namespace Quor
{
QuorUniversalSpaceEmitter::QuorUniversalSpaceEmitter(Ogre::ParticleSystem* psys) : QuorUniversalAreaEmitter(psys)
{
    initDefaults("QuorUniversalSpace");
}

void QuorUniversalSpaceEmitter::_initParticle(Ogre::Particle* particle)
{
    // Calls the engine's base directly, not QuorUniversalAreaEmitter's version, and then
    // overwrites the fields below.
    Ogre::ParticleEmitter::_initParticle(particle);

    const float a = QuorRandomSource::range(-1.f, 1.f);
    const float b = QuorRandomSource::range(-1.f, 1.f);
    const float c = QuorRandomSource::range(-1.f, 1.f);
    // Each factor between -1 and 1 scales one range vector of the box, so a = b = c = 0 gives the
    // emitter's own position.
    particle->mPosition = mPosition + a * mXRange + b * mYRange + c * mZRange;

    genEmissionColour(particle->mColour);
    // Must follow the position line, since the direction is generated from where the particle now
    // sits.
    genEmissionDirection(particle->mPosition, particle->mDirection);
    // Works on the direction just set, so the speed is applied along it and the order of these two
    // calls matters.
    genEmissionVelocity(particle->mDirection);

    Ogre::Radian rotation;
    genEmissionRotation(rotation);
    particle->setRotation(rotation);

    // Both lives start equal, so the particle begins at the start of its life.
    particle->mTimeToLive = particle->mTotalTimeToLive = genEmissionTTL();
}

void QuorUniversalSpaceEmitter::genEmissionRotation(Ogre::Radian& rotation)
{
    // Strictly below 6.28: the source's top value maps just under the bound.
    const float u = static_cast<float>(QuorRandomSource::next()) / (IQuorRandom::kMax + 1.f);
    rotation = Ogre::Radian(6.28f * u);
}
} // namespace Quor

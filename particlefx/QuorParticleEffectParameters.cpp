/*
 * Reads and tunes the primary particle system through mParticleSystem, which the effect sets.
 * Every method dereferences that pointer, so none may be called before the system exists. The
 * primary-emitter setters always act on emitter 0. Width, height and depth are passed as text
 * through the engine's named parameters. The affector setters act on the first affector of a given
 * type and report false when the system has none.
 */
#include "particlefx/QuorParticleEffectParameters.h"

#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreStringConverter.h>

namespace Quor
{
unsigned int QuorParticleEffectParameters::getParticleQuota() const
{
    return static_cast<unsigned int>(mParticleSystem->getParticleQuota());
}

const std::string& QuorParticleEffectParameters::getMaterialName() const
{
    return mParticleSystem->getMaterialName();
}

float QuorParticleEffectParameters::getDefaultWidth() const
{
    return mParticleSystem->getDefaultWidth();
}

float QuorParticleEffectParameters::getDefaultHeight() const
{
    return mParticleSystem->getDefaultHeight();
}

unsigned int QuorParticleEffectParameters::getNumParticles() const
{
    return static_cast<unsigned int>(mParticleSystem->getNumParticles());
}

unsigned short QuorParticleEffectParameters::getNumEmitters() const
{
    return mParticleSystem->getNumEmitters();
}

unsigned short QuorParticleEffectParameters::getNumAffectors() const
{
    return mParticleSystem->getNumAffectors();
}

Ogre::ParticleEmitter* QuorParticleEffectParameters::getEmitter(unsigned short index) const
{
    // With two emitters, indexes 0 and 1 reach the engine, and index 2 gives null.
    if (index >= mParticleSystem->getNumEmitters())
        return nullptr;
    return mParticleSystem->getEmitter(index);
}

void QuorParticleEffectParameters::setPrimaryEmitterAngle(const Ogre::Radian& angle)
{
    // Unlike getEmitter, the setters assume the system has at least one emitter.
    mParticleSystem->getEmitter(0)->setAngle(angle);
}

void QuorParticleEffectParameters::setPrimaryEmitterDirection(const Ogre::Vector3& direction)
{
    mParticleSystem->getEmitter(0)->setDirection(direction);
}

void QuorParticleEffectParameters::setPrimaryEmitterEmissionRate(float rate)
{
    mParticleSystem->getEmitter(0)->setEmissionRate(rate);
}

void QuorParticleEffectParameters::setPrimaryEmitterWidth(const float& width)
{
    // StringConverter formats the float as text, because this parameter is reached only by name.
    mParticleSystem->getEmitter(0)->setParameter("width", Ogre::StringConverter::toString(width));
}

void QuorParticleEffectParameters::setPrimaryEmitterHeight(const float& height)
{
    mParticleSystem->getEmitter(0)->setParameter("height", Ogre::StringConverter::toString(height));
}

void QuorParticleEffectParameters::setPrimaryEmitterDepth(const float& depth)
{
    mParticleSystem->getEmitter(0)->setParameter("depth", Ogre::StringConverter::toString(depth));
}

Ogre::ParticleAffector* QuorParticleEffectParameters::findAffector(const std::string& type) const
{
    for (unsigned short i = 0; i < mParticleSystem->getNumAffectors(); ++i)
    {
        Ogre::ParticleAffector* affector = mParticleSystem->getAffector(i);
        // Type names are compared exactly, and the first match wins.
        if (affector->getType() == type)
            return affector;
    }
    return nullptr;
}

bool QuorParticleEffectParameters::setColourFaderAffector(const Ogre::ColourValue& colour)
{
    Ogre::ParticleAffector* fader = findAffector("ColourFader");
    if (!fader)
        return false;
    // Each channel is set on its own. The result reports only that the affector exists, not that
    // the engine accepted each value.
    fader->setParameter("red", Ogre::StringConverter::toString(colour.r));
    fader->setParameter("green", Ogre::StringConverter::toString(colour.g));
    fader->setParameter("blue", Ogre::StringConverter::toString(colour.b));
    fader->setParameter("alpha", Ogre::StringConverter::toString(colour.a));
    return true;
}

bool QuorParticleEffectParameters::setScalerAffector(const float& rate)
{
    Ogre::ParticleAffector* scaler = findAffector("Scaler");
    if (!scaler)
        return false;
    scaler->setParameter("rate", Ogre::StringConverter::toString(rate));
    return true;
}
} // namespace Quor

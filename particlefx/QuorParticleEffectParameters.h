#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreColourValue.h>
#include <OgreMath.h>
#include <OgreVector.h>

#include <string>

namespace Quor
{
/// Reads and tunes an effect's primary particle system: counts, material, size, emitters, and the
/// engine's colour-fader and scaler affectors.
class _QuorParticleExport QuorParticleEffectParameters
{
public:
    virtual unsigned int getParticleQuota() const;
    virtual const std::string& getMaterialName() const;
    virtual float getDefaultWidth() const;
    virtual float getDefaultHeight() const;
    virtual unsigned int getNumParticles() const;
    virtual unsigned short getNumEmitters() const;
    virtual unsigned short getNumAffectors() const;
    /// Null when the index is not below the number of emitters.
    virtual Ogre::ParticleEmitter* getEmitter(unsigned short index) const;
    virtual void setPrimaryEmitterAngle(const Ogre::Radian& angle);
    virtual void setPrimaryEmitterDirection(const Ogre::Vector3& direction);
    virtual void setPrimaryEmitterEmissionRate(float rate);
    /// Offered as the string parameter "width"; an emitter without one keeps its shape.
    virtual void setPrimaryEmitterWidth(const float& width);
    virtual void setPrimaryEmitterHeight(const float& height);
    virtual void setPrimaryEmitterDepth(const float& depth);
    /// Sets the rates of the first "ColourFader" affector; false when there is none.
    virtual bool setColourFaderAffector(const Ogre::ColourValue& colour);
    /// Sets the rate of the first "Scaler" affector; false when there is none.
    virtual bool setScalerAffector(const float& rate);

    Ogre::ParticleSystem* getParticleSystem() const { return mParticleSystem; }

protected:
    QuorParticleEffectParameters() = default;
    // Effects are deleted through QuorParticleEffect's virtual destructor, never through this base.
    ~QuorParticleEffectParameters() = default;

    Ogre::ParticleAffector* findAffector(const std::string& type) const;

    Ogre::ParticleSystem* mParticleSystem = nullptr;
};
} // namespace Quor

#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreParticleAffector.h>
#include <OgreStringInterface.h>
#include <OgreVector.h>

namespace Quor
{
/// Affector type "QuorCompositive": a force on every particle plus a touch that pushes the particles near
/// it and lets them fade; every particle in its last second fades, spins and shrinks.
class _QuorParticleExport QuorCompositiveAffector : public Ogre::ParticleAffector
{
public:
    enum ForceApplication
    {
        FA_AVERAGE = 0,
        FA_ADD = 1
    };

    class _QuorParticleExport CmdForceVector : public Ogre::ParamCommand
    {
    public:
        Ogre::String doGet(const void* target) const override;
        void doSet(void* target, const Ogre::String& val) override;
    };
    class _QuorParticleExport CmdForceApp : public Ogre::ParamCommand
    {
    public:
        Ogre::String doGet(const void* target) const override;
        void doSet(void* target, const Ogre::String& val) override;
    };

    explicit QuorCompositiveAffector(Ogre::ParticleSystem* psys);
    ~QuorCompositiveAffector() override = default;

    void _affectParticles(Ogre::ParticleSystem* psys, Ogre::Real timeElapsed) override;

    const Ogre::Vector3& getForceVector() const { return mForceVector; }
    void setForceVector(const Ogre::Vector3& force) { mForceVector = force; }
    ForceApplication getForceApplication() const { return mForceApplication; }
    void setForceApplication(ForceApplication fa) { mForceApplication = fa; }

    /// The current touch; kept until the next call.
    void update(const Ogre::Vector3& position, const Ogre::Vector3& direction, float strength);
    const Ogre::Vector3& getTouchPosition() const { return mTouchPosition; }
    const Ogre::Vector3& getTouchDirection() const { return mTouchDirection; }
    float getTouchStrength() const { return mTouchStrength; }

    /// value += delta, clamped to [0, 1].
    static void applyAdjustWithClamp(float* value, float delta);

protected:
    void fadeLastSecond(Ogre::Particle* particle, Ogre::ParticleSystem* psys, float timeElapsed);

    Ogre::Vector3 mForceVector;
    ForceApplication mForceApplication;
    Ogre::Vector3 mTouchPosition;
    Ogre::Vector3 mTouchDirection;
    float mTouchStrength;

    static CmdForceVector msForceVectorCmd;
    static CmdForceApp msForceAppCmd;
};
} // namespace Quor

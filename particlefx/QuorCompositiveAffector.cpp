/*
 * Implements the QuorCompositive affector. Each frame it pushes every particle by a force, and in
 * add mode it gives particles near the latest touch an extra push and caps their remaining life at
 * one second. Every particle with a second or less to live fades, spins and shrinks. The touch
 * comes from update and stays in force across frames until the next update. The force vector and
 * mode are exposed as the script parameters force_vector and force_application through two command
 * objects that all instances share.
 */
#include "particlefx/QuorCompositiveAffector.h"

#include "particlefx/QuorRandomSource.h"

#include <OgreParticle.h>
#include <OgreParticleSystem.h>
#include <OgreStringConverter.h>

namespace Quor
{
QuorCompositiveAffector::CmdForceVector QuorCompositiveAffector::msForceVectorCmd;
QuorCompositiveAffector::CmdForceApp QuorCompositiveAffector::msForceAppCmd;

QuorCompositiveAffector::QuorCompositiveAffector(Ogre::ParticleSystem* psys)
    : Ogre::ParticleAffector(psys), mForceVector(0, -100, 0), mForceApplication(FA_ADD),
      mTouchPosition(Ogre::Vector3::ZERO), mTouchDirection(Ogre::Vector3::ZERO), mTouchStrength(0)
{
    mType = "QuorCompositive";
    // createParamDictionary returns true only the first time this dictionary name is seen, so the
    // parameters are registered once for all instances.
    if (createParamDictionary("QuorCompositiveAffector"))
    {
        addBaseParameters();
        Ogre::ParamDictionary* dict = getParamDictionary();
        dict->addParameter(
            Ogre::ParameterDef("force_vector", "The vector representing the force to apply.", Ogre::PT_VECTOR3),
            &msForceVectorCmd);
        dict->addParameter(
            Ogre::ParameterDef("force_application", "How to apply the force vector to partices.", Ogre::PT_STRING),
            &msForceAppCmd);
    }
}

void QuorCompositiveAffector::update(const Ogre::Vector3& position, const Ogre::Vector3& direction, float strength)
{
    mTouchPosition = position;
    mTouchDirection = direction;
    mTouchStrength = strength;
}

void QuorCompositiveAffector::applyAdjustWithClamp(float* value, float delta)
{
    *value += delta;
    // For example, alpha 0.2 with a delta of -0.5 becomes 0 rather than -0.3.
    if (*value < 0.f)
        *value = 0.f;
    else if (*value > 1.f)
        *value = 1.f;
}

void QuorCompositiveAffector::_affectParticles(Ogre::ParticleSystem* psys, Ogre::Real timeElapsed)
{
    // The stored direction is normalised in place, so getTouchDirection returns the unit vector
    // after a frame.
    mTouchDirection.normalise();
    const Ogre::Vector3 push = mTouchDirection * mTouchStrength;
    const Ogre::Vector3 step = mForceVector * timeElapsed;
    // A touch reaches particles within a quarter of the default width, for example 0.5 when the
    // width is 2.
    const float touchRadius = psys->getDefaultWidth() * 0.25f;

    for (size_t i = 0; i < psys->getNumParticles(); ++i)
    {
        Ogre::Particle* p = psys->getParticle(i);
        if (mForceApplication == FA_ADD)
        {
            if (p->mPosition.distance(mTouchPosition) < touchRadius)
            {
                p->mDirection += step + push * timeElapsed;
                // Particles the touch hits get at most one second to live, which sends them into
                // the fade below.
                if (p->mTimeToLive > 1.f)
                    p->mTimeToLive = 1.f;
            }
            else
            {
                p->mDirection += step;
            }
        }
        else
        {
            // Average mode mixes the direction halfway towards the force vector each frame,
            // independent of elapsed time and of the touch.
            p->mDirection = (p->mDirection + mForceVector) / 2;
        }
        if (p->mTimeToLive <= 1.f)
            fadeLastSecond(p, psys, timeElapsed);
    }
}

void QuorCompositiveAffector::fadeLastSecond(Ogre::Particle* p, Ogre::ParticleSystem* psys, float timeElapsed)
{
    // Alpha falls by one per second and stops at zero.
    applyAdjustWithClamp(&p->mColour.a, -timeElapsed);
    p->setRotation(p->getRotation() + Ogre::Radian(timeElapsed * QuorRandomSource::range(0.f, 0.5f)));
    const float width = p->hasOwnDimensions() ? p->getOwnWidth() : psys->getDefaultWidth();
    const float height = p->hasOwnDimensions() ? p->getOwnHeight() : psys->getDefaultHeight();
    // The shrink is 0.03 per second; a frame of 0.0167 s takes 0.0005 off each side, and
    // setDimensions gives the particle its own dimensions from then on.
    const float shrink = 0.03f * timeElapsed;
    p->setDimensions(width - shrink, height - shrink);
}

Ogre::String QuorCompositiveAffector::CmdForceVector::doGet(const void* target) const
{
    return Ogre::StringConverter::toString(static_cast<const QuorCompositiveAffector*>(target)->getForceVector());
}

void QuorCompositiveAffector::CmdForceVector::doSet(void* target, const Ogre::String& val)
{
    static_cast<QuorCompositiveAffector*>(target)->setForceVector(Ogre::StringConverter::parseVector3(val));
}

Ogre::String QuorCompositiveAffector::CmdForceApp::doGet(const void* target) const
{
    switch (static_cast<const QuorCompositiveAffector*>(target)->getForceApplication())
    {
    case FA_AVERAGE:
        return "average";
    case FA_ADD:
        return "add";
    }
    // This is reached only when the stored mode is neither of the two named values.
    return "";
}

void QuorCompositiveAffector::CmdForceApp::doSet(void* target, const Ogre::String& val)
{
    auto* affector = static_cast<QuorCompositiveAffector*>(target);
    // Strings other than "average" and "add" leave the mode unchanged.
    if (val == "average")
        affector->setForceApplication(FA_AVERAGE);
    else if (val == "add")
        affector->setForceApplication(FA_ADD);
}
} // namespace Quor

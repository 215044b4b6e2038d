/*
 * Runs three foam particle systems (big, middle and small) on one scene node, driven by a touch.
 * createFoamParticleSystem must be called first: it fills the per-kind arrays of systems, emitters
 * and affectors that update, showSystems and setEnable index without checks, and it leaves the
 * systems hidden. Each update shows or hides them by the visible flag. While touched, it retunes
 * every emitter's speed, direction and rate from the touch strength; once the touch ends, it hides
 * and clears them. The destructor removes the node and destroys the systems.
 */
#include "particlefx/QuorEffluxFoamParticleSystem.h"

#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace Quor
{
const char* const QuorEffluxFoamParticleSystem::kNodeName = "Foam_ParticleSystem_SceneNode";

namespace
{
struct FoamKind
{
    const char* name;
    const char* material;
    const char* rotationSpeedEnd;
    const char* rotationEnd;
    float speedDivisor;
};

// Indexed by the Size enum (Big=0, Middle=1, Small=2); speedDivisor turns touch strength into
// particle speed for that kind.
const FoamKind kKinds[3] = {
    {"BigFoamParticleSystem", "PE/Customize/Foam1", "15", "50", 50.f},
    {"MiddleFoamParticleSystem", "PE/Customize/Foam2", "30", "90", 30.f},
    {"SmallFoamParticleSystem", "PE/Customize/Foam3", "20", "50", 20.f},
};

// The thresholds are strict: strength 2.5 gives 15 per second, 1.5 gives 10, and exactly 1.3 or
// less gives 0, so a weak touch emits nothing.
float emissionRateFor(float strength)
{
    if (strength > 2.f)
        return 15.f;
    if (strength > 1.3f)
        return 10.f;
    return 0.f;
}
} // namespace

QuorEffluxFoamParticleSystem::QuorEffluxFoamParticleSystem(Ogre::SceneManager* sceneManager)
    : mSceneManager(sceneManager)
{
}

QuorEffluxFoamParticleSystem::~QuorEffluxFoamParticleSystem()
{
    if (mSceneManager->hasSceneNode(kNodeName))
    {
        Ogre::SceneNode* node = mSceneManager->getSceneNode(kNodeName);
        // Systems are detached before the node is destroyed, so that they can then be destroyed
        // separately below.
        node->detachAllObjects();
        if (Ogre::SceneNode* parent = node->getParentSceneNode())
            parent->removeAndDestroyChild(kNodeName);
        else
            mSceneManager->destroySceneNode(kNodeName);
    }
    // Null entries, left when createFoamParticleSystem never ran, are skipped.
    for (Ogre::ParticleSystem* sys : mSystems)
    {
        if (sys)
            mSceneManager->destroyParticleSystem(sys);
    }
}

void QuorEffluxFoamParticleSystem::makeSystem(int i)
{
    const FoamKind& kind = kKinds[i];
    // The pool is sized for 200 particles, but the quota set below keeps each system at 20 live
    // particles.
    Ogre::ParticleSystem* sys = mSceneManager->createParticleSystem(kind.name, 200, Ogre::RGN_DEFAULT);
    sys->setMaterialName(kind.material);
    sys->setDefaultDimensions(0.2f, 0.2f);
    sys->setParticleQuota(20);

    Ogre::ParticleEmitter* emitter = sys->addEmitter("Point");
    emitter->setAngle(Ogre::Radian(Ogre::Math::PI / 4));
    emitter->setTimeToLive(2);
    emitter->setEmissionRate(1);
    emitter->setParticleVelocity(1);
    emitter->setDirection(Ogre::Vector3::UNIT_Y);
    emitter->setColour(Ogre::ColourValue(1, 1, 1, 1));
    emitter->setPosition(Ogre::Vector3::ZERO);

    Ogre::ParticleAffector* force = sys->addAffector("LinearForce");
    force->setParameter("force_vector", "0 0 0");
    force->setParameter("force_application", "add");
    Ogre::ParticleAffector* fader = sys->addAffector("ColourFader");
    fader->setParameter("red", "0.0");
    fader->setParameter("green", "0.0");
    fader->setParameter("blue", "0.0");
    // Particles lose half their alpha per second, and the Scaler below shrinks them by 0.07 per
    // second.
    fader->setParameter("alpha", "-0.5");
    Ogre::ParticleAffector* rotator = sys->addAffector("Rotator");
    rotator->setParameter("rotation_speed_range_start", "0");
    rotator->setParameter("rotation_speed_range_end", kind.rotationSpeedEnd);
    rotator->setParameter("rotation_range_start", "0");
    rotator->setParameter("rotation_range_end", kind.rotationEnd);
    Ogre::ParticleAffector* scaler = sys->addAffector("Scaler");
    scaler->setParameter("rate", "-0.07");

    mSystems[i] = sys;
    mEmitters[i] = emitter;
    mLinearForces[i] = force;
    mColourFaders[i] = fader;
    mRotators[i] = rotator;
    mScalers[i] = scaler;
}

void QuorEffluxFoamParticleSystem::createFoamParticleSystem()
{
    for (int i = 0; i < 3; ++i)
        makeSystem(i);
    // The node has a fixed name, so a second call would collide with the existing node.
    mNode = mSceneManager->getRootSceneNode()->createChildSceneNode(kNodeName, Ogre::Vector3::ZERO,
                                                                    Ogre::Quaternion::IDENTITY);
    for (Ogre::ParticleSystem* sys : mSystems)
        mNode->attachObject(sys);
    showSystems(false);
}

void QuorEffluxFoamParticleSystem::showSystems(bool visible)
{
    for (Ogre::ParticleSystem* sys : mSystems)
        sys->setVisible(visible);
}

void QuorEffluxFoamParticleSystem::update(const Ogre::FrameEvent&, Ogre::Vector3, const Ogre::Vector3& direction,
                                          const float& strength)
{
    if (!mVisible)
    {
        showSystems(false);
        return;
    }
    showSystems(true);
    if (mTouched)
    {
        for (int i = 0; i < 3; ++i)
        {
            Ogre::ParticleEmitter* emitter = mEmitters[i];
            // For a strength of 1.5 this gives speeds of 0.03 for big, 0.05 for middle and 0.075
            // for small foam, each at a rate of 10.
            emitter->setParticleVelocity(strength / kKinds[i].speedDivisor);
            emitter->setTimeToLive(2);
            emitter->setDirection(direction);
            emitter->setEmissionRate(emissionRateFor(strength));
        }
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        // Hides and clears each system so that the foam vanishes at once when the touch ends.
        mLinearForces[i]->setParameter("force_vector", "");
        mSystems[i]->setVisible(false);
        mSystems[i]->clear();
    }
}

void QuorEffluxFoamParticleSystem::setEnable(bool enable)
{
    if (enable)
        return;
    // Disabling zeroes every rate, and the rates come back only through a later touched update.
    for (Ogre::ParticleEmitter* emitter : mEmitters)
        emitter->setEmissionRate(0);
}
} // namespace Quor

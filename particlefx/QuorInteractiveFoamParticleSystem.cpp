/*
 * Builds the touch-driven foam system under the scene's "DogNode" and forwards touch input to its
 * affector. The constructor registers the library's types so that create can add an emitter and an
 * affector of those types. update only acts when the first affector is of type "QuorCompositive".
 */
#include "particlefx/QuorInteractiveFoamParticleSystem.h"

#include "particlefx/QuorCompositiveAffector.h"
#include "particlefx/QuorFoamTypeRegistry.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace Quor
{
QuorInteractiveFoamParticleSystem::QuorInteractiveFoamParticleSystem(Ogre::SceneManager* sceneManager)
    : mSceneManager(sceneManager)
{
    QuorFoamTypeRegistry::registerTypes();
}

void QuorInteractiveFoamParticleSystem::create()
{
    // The system and node names are fixed, so a second create in the same scene manager meets
    // names already taken; the quota passed here is lowered to 20 below.
    mSystem = mSceneManager->createParticleSystem("IAFoamParticleSystem", 90, Ogre::RGN_DEFAULT);
    mSystem->setMaterialName("PE/Customize/Foam2");
    mSystem->setDefaultDimensions(0.4f, 0.4f);
    mSystem->setParticleQuota(20);

    Ogre::SceneNode* node = mSceneManager->getSceneNode("DogNode")->createChildSceneNode(
        "IAFoamParticleSystemSceneNode", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    node->attachObject(mSystem);
    node->setPosition(0.48f, 0.6f, 0.1f);
    node->showBoundingBox(false);

    mEmitter = mSystem->addEmitter("QuorUniversalSpace");
    mEmitter->setParameter("width", "0.0");
    mEmitter->setParameter("height", "0.8");
    mEmitter->setParameter("depth", "0.5");
    mEmitter->setAngle(Ogre::Radian(Ogre::Math::PI));
    // With a near-endless lifetime and 0.5 emissions per second, bubbles pile up until the quota
    // of 20 is full, which takes about 40 seconds.
    mEmitter->setTimeToLive(99999);
    mEmitter->setEmissionRate(0.5f);
    mEmitter->setParticleVelocity(0);
    mEmitter->setDirection(Ogre::Vector3::UNIT_Y);
    mEmitter->setColour(Ogre::ColourValue(1, 1, 1, 1));
    mEmitter->setPosition(Ogre::Vector3::ZERO);

    mAffector = mSystem->addAffector("QuorCompositive");
    mAffector->setParameter("force_vector", "0 0 0");
    mAffector->setParameter("force_application", "add");
}

void QuorInteractiveFoamParticleSystem::update(const Ogre::FrameEvent&, Ogre::Vector3 position,
                                               const Ogre::Vector3& direction, const float& strength)
{
    if (mSystem->getNumAffectors() == 0)
        return;
    Ogre::ParticleAffector* first = mSystem->getAffector(0);
    // The type check guards the downcast below; any other first affector leaves the touch unused.
    if (first->getType() != "QuorCompositive")
        return;
    static_cast<QuorCompositiveAffector*>(first)->update(position, direction, strength);
}
} // namespace Quor

/*
 * Half-second halo bursts. Create makes two silent systems on the effect's node, and Play raises
 * the emission rate of the system for the chosen style. frameStarted adds up frame time and calls
 * Stop once kDuration is reached. The constructor and destructor add and remove this object as a
 * frame listener of the engine root.
 */
#include "particlefx/QuorParticleEffectAureola.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace Quor
{
namespace
{
const char* const kYellow = "YellowAureola";
const char* const kSilver = "SilverAureola";
} // namespace

QuorParticleEffectAureola::QuorParticleEffectAureola(Ogre::SceneManager* sceneManager)
    : QuorParticleEffect(sceneManager)
{
    Ogre::Root::getSingleton().addFrameListener(this);
}

QuorParticleEffectAureola::~QuorParticleEffectAureola()
{
    Ogre::Root::getSingleton().removeFrameListener(this);
    mNode->detachAllObjects();
    // The system names are fixed, so the systems are looked up and destroyed by name; the base
    // destructor removes the node afterwards.
    for (const char* name : {kYellow, kSilver})
    {
        if (mSceneManager->hasParticleSystem(name))
            mSceneManager->destroyParticleSystem(name);
    }
}

Ogre::ParticleSystem* QuorParticleEffectAureola::makeSystem(const char* name, const char* templateName)
{
    Ogre::ParticleSystem* sys = mSceneManager->createParticleSystem(name, templateName);
    mNode->attachObject(sys);
    // An emission rate of 0 keeps each system attached but silent until Play.
    sys->getEmitter(0)->setEmissionRate(0);
    return sys;
}

void QuorParticleEffectAureola::Create()
{
    mSecondSystem = makeSystem(kYellow, "Quor/Customize/YellowAureola");
    mThirdSystem = makeSystem(kSilver, "Quor/Customize/SilverAureola");
}

void QuorParticleEffectAureola::Play()
{
    if (mPlaying)
        return;
    Ogre::ParticleSystem* sys = nullptr;
    if (mCurrentStyle == Yellow)
        sys = mSecondSystem;
    else if (mCurrentStyle == Silver)
        sys = mThirdSystem;
    // A style other than Yellow or Silver finds no system, and Play then does nothing.
    if (!sys)
        return;
    sys->getEmitter(0)->setEmissionRate(kBurstRate);
    mPlaying = true;
    mTimer = 0.f;
}

void QuorParticleEffectAureola::Stop()
{
    for (Ogre::ParticleSystem* sys : {mSecondSystem, mThirdSystem})
    {
        if (sys)
            sys->getEmitter(0)->setEmissionRate(0);
    }
    mPlaying = false;
    mTimer = 0.f;
}

void QuorParticleEffectAureola::setCurrentStyle(ColourStyle style)
{
    if (!mPlaying)
        mCurrentStyle = style;
}

bool QuorParticleEffectAureola::frameStarted(const Ogre::FrameEvent& evt)
{
    if (mPlaying)
        mTimer += evt.timeSinceLastFrame;
    // At 60 frames per second, about 30 frames reach 0.5 s; Stop then zeroes both rates and resets
    // the timer.
    if (mTimer >= kDuration)
        Stop();
    return true;
}
} // namespace Quor

/*
 * Builds three star particle systems and switches them on one after another once the effect is
 * played. Create makes the systems from fixed templates, attaches them to the effect's node and
 * sets each emission rate to zero. Play sets the started flag and shows the node. From then on,
 * frameStarted adds each frame's elapsed time to the timer and switches on at most one system per
 * frame whose start second has passed. Stop clears the flag, resets the timer, hides the node and
 * silences every emitter, so a later Play runs the whole sequence again.
 */
#include "particlefx/QuorParticleEffectFlashStar.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace Quor
{
namespace
{
// Every instance uses these same names, and the destructor finds its systems by them rather than
// by the stored pointers.
const char* const kNames[3] = {"FlashStar2", "FlashStar3", "FlashStar4"};
const char* const kTemplates[3] = {"Quor/Customize/FlashStar2", "Quor/Customize/FlashStar3",
                                   "Quor/Customize/FlashStar4"};
// Seconds after Play from which each system shines; the first starts at once.
const float kStartAfter[3] = {0.f, 1.f, 2.f};
} // namespace

QuorParticleEffectFlashStar::QuorParticleEffectFlashStar(Ogre::SceneManager* sceneManager)
    : QuorParticleEffect(sceneManager)
{
    // frameStarted is called every frame from construction on, but it does nothing until Play sets
    // mStarted.
    Ogre::Root::getSingleton().addFrameListener(this);
}

QuorParticleEffectFlashStar::~QuorParticleEffectFlashStar()
{
    // Unregistering first keeps a frame callback from reaching systems that are being destroyed.
    Ogre::Root::getSingleton().removeFrameListener(this);
    for (const char* name : kNames)
    {
        // The existence check lets an effect be destroyed even when Create never ran.
        if (mSceneManager->hasParticleSystem(name))
            mSceneManager->destroyParticleSystem(name);
    }
}

Ogre::ParticleSystem* QuorParticleEffectFlashStar::makeSystem(const char* name, const char* templateName)
{
    Ogre::ParticleSystem* sys = mSceneManager->createParticleSystem(name, templateName);
    mNode->attachObject(sys);
    // A rate of zero keeps the system silent, and frameStarted reads a zero rate as "not yet
    // switched on".
    sys->getEmitter(0)->setEmissionRate(0);
    return sys;
}

void QuorParticleEffectFlashStar::Create()
{
    mParticleSystem = makeSystem(kNames[0], kTemplates[0]);
    mSecondSystem = makeSystem(kNames[1], kTemplates[1]);
    mThirdSystem = makeSystem(kNames[2], kTemplates[2]);
}

void QuorParticleEffectFlashStar::Play()
{
    mStarted = true;
    mNode->setVisible(true);
}

void QuorParticleEffectFlashStar::Stop()
{
    mStarted = false;
    // Resetting the timer, together with the zero rates set below, makes every system due again
    // from the start on the next Play.
    mTimer = 0.f;
    // Stop copes with a null node and null systems.
    if (mNode)
        mNode->setVisible(false);
    for (Ogre::ParticleSystem* sys : {mParticleSystem, mSecondSystem, mThirdSystem})
    {
        if (sys)
            sys->getEmitter(0)->setEmissionRate(0);
    }
}

bool QuorParticleEffectFlashStar::frameStarted(const Ogre::FrameEvent& evt)
{
    if (!mStarted)
        return true;
    mTimer += evt.timeSinceLastFrame;
    Ogre::ParticleSystem* systems[3] = {mParticleSystem, mSecondSystem, mThirdSystem};
    // At most one system is switched on per frame; the first starts at a timer of 0 or more.
    for (int i = 0; i < 3; ++i)
    {
        if (!systems[i])
            continue;
        // With 0.4 s frames: at 0.4 the first system starts; at 1.2 the second starts because 1.2
        // > 1; at 2.0 nothing starts because the check is strict; at 2.4 the third starts.
        const bool due = i == 0 ? mTimer >= kStartAfter[i] : mTimer > kStartAfter[i];
        Ogre::ParticleEmitter* emitter = systems[i]->getEmitter(0);
        if (due && emitter->getEmissionRate() == 0)
        {
            emitter->setEmissionRate(kStarRate);
            // Returning here caps the switch-ons at one per frame, so after a long frame a second
            // due system waits until the next frame.
            return true;
        }
    }
    return true;
}
} // namespace Quor

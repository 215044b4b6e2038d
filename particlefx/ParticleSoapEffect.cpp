/*
 * Builds soap lather from copies of one model emitter. Create loads the template and disables
 * emitter 0, which from then on only supplies parameters and, on the first stroke, a position.
 * AddEmiter appends a randomised copy for each stroke unless the system is full or the point lies
 * level with an existing emitter. RemoveEmiter deletes the copies in a band below a rinse point.
 * The emitter count drives the flying-bubbles companion, and Create must run before any other call
 * because they all dereference the particle system.
 */
#include "particlefx/ParticleSoapEffect.h"

#include "particlefx/QuorRandomSource.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

namespace Quor
{
const char* const ParticleSoapEffect::kTemplate = "Quor/Customize/bathpp";

ParticleSoapEffect::ParticleSoapEffect(Ogre::SceneManager* sceneManager)
    : QuorParticleEffect(sceneManager), mFlySoap(std::make_unique<QuorParticleEffectFlySoap>(sceneManager))
{
}

ParticleSoapEffect::~ParticleSoapEffect()
{
    if (mParticleSystem)
        mSceneManager->destroyParticleSystem(mParticleSystem);
    mParticleSystem = nullptr;
    mFlySoap.reset();
}

void ParticleSoapEffect::Create()
{
    createFromTemplate("Soap-", kTemplate);
    mFlySoap->Create();
    // getSceneNode needs a node named "DogNode" to exist already; the bubbles hang on a new child
    // of it.
    Ogre::SceneNode* dogNode = mSceneManager->getSceneNode("DogNode");
    mFlySoap->setParentSceneNode(dogNode->createChildSceneNode("SoapPiao"));
    mParticleSystem->getEmitter(0)->setEnabled(false);
}

void ParticleSoapEffect::Play()
{
    QuorParticleEffect::Play();
}

void ParticleSoapEffect::Stop()
{
    mFlySoap->Stop();
    QuorParticleEffect::Stop();
}

void ParticleSoapEffect::Init()
{
    // Always removes index 1 while more than the model is left; the model at index 0 survives.
    while (mParticleSystem->getNumEmitters() > 1)
        mParticleSystem->removeEmitter(static_cast<unsigned short>(1));
}

int ParticleSoapEffect::GetEmitCount()
{
    return mParticleSystem->getNumEmitters();
}

bool ParticleSoapEffect::isLevelWithEmitter(float y, float z, unsigned short count)
{
    // The walk also shuffles the emitters' positions, so later reads see the exchanged ones.
    for (unsigned short i = 0; i < count; ++i)
    {
        Ogre::ParticleEmitter* emitter = mParticleSystem->getEmitter(i);
        const Ogre::Vector3 p = emitter->getPosition();
        // Matches when either y or z lies within 0.01 of the point's; emitter 0, placed by the
        // first stroke, is checked too.
        if (std::fabs(p.y - y) < 0.01f || std::fabs(p.z - z) < 0.01f)
            return true;
        if (i != 0)
        {
            // The random index lies in [0, count), so the swap partner can also be the model or
            // the emitter itself.
            Ogre::ParticleEmitter* other = mParticleSystem->getEmitter(QuorRandomSource::next() % count);
            emitter->setPosition(other->getPosition());
            other->setPosition(p);
        }
    }
    return false;
}

void ParticleSoapEffect::AddEmiter(float x, float y, float z)
{
    const unsigned short count = mParticleSystem->getNumEmitters();
    // A stroke adds nothing once count exceeds 40, so the system holds at most 41 emitters, the
    // model plus 40 copies.
    if (count > kMaxAddedEmitters)
        return;
    Ogre::ParticleEmitter* model = mParticleSystem->getEmitter(0);
    // On the first stroke there is no copy to compare against, so the model takes the point and
    // the level check is skipped.
    if (count == 1)
        model->setPosition(Ogre::Vector3(x, y, z));
    else if (isLevelWithEmitter(y, z, count))
        return;

    Ogre::ParticleEmitter* added = mParticleSystem->addEmitter("Point");
    model->setEnabled(false);
    model->copyParametersTo(added);
    // Start delays are 0 to 0.099 s, so copies added together do not puff in step.
    added->setStartTime((QuorRandomSource::next() % 100) * 0.001f);
    const float ttl = added->getTimeToLive();
    int k = QuorRandomSource::next() % 10 + 1;
    // k is 1..10 and even values are negated: k=3 lengthens the life to 4/3·ttl, k=4 shortens it
    // to 0.75·ttl, k=1 doubles it and k=2 halves it.
    if (k % 2 == 0)
        k = -k;
    added->setTimeToLive(ttl + ttl / static_cast<float>(k));
    added->setPosition(Ogre::Vector3(x - kEmitterOffsetX, y, z));
    mParticleSystem->_updateBounds();

    if (mParticleSystem->getNumEmitters() >= kBubblesFrom)
        mFlySoap->Play();
    else
        mFlySoap->Stop();
    // The copy is enabled only after its parameters and position are set.
    added->setEnabled(true);
}

void ParticleSoapEffect::RemoveEmiter(float, float y, float z)
{
    mParticleSystem->getEmitter(0)->setEnabled(false);
    unsigned short i = 1;
    while (i < mParticleSystem->getNumEmitters())
    {
        Ogre::ParticleEmitter* emitter = mParticleSystem->getEmitter(i);
        const Ogre::Vector3 p = emitter->getPosition();
        // The x argument is ignored; the band is 0.25 below y (exclusive) and within ±0.1 of z.
        if (y - 0.25f < p.y && p.y < y && z - 0.1f < p.z && p.z < z + 0.1f)
        {
            emitter->setEnabled(false);
            mParticleSystem->removeEmitter(i);
            mParticleSystem->_updateBounds();
            // Removing shifts later emitters down into index i, so i is not advanced.
            continue;
        }
        ++i;
    }
    const unsigned short left = mParticleSystem->getNumEmitters();
    // When only the model is left, clear drops the particles already emitted.
    if (left == 1)
    {
        Stop();
        mParticleSystem->clear();
    }
    // When adds leave fewer than 21 emitters, AddEmiter stops the bubbles; a rinse stops them only
    // when fewer than 5 emitters are left.
    if (left < kBubblesBelow)
        mFlySoap->Stop();
}
} // namespace Quor

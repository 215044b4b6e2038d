#pragma once

#include "particlefx/QuorParticleEffect.h"

#include <OgreFrameListener.h>

namespace Quor
{
/// Flashing stars around the clean pet: three star systems switched on one after another, a second apart.
class _QuorParticleExport QuorParticleEffectFlashStar : public Ogre::FrameListener, public QuorParticleEffect
{
public:
    explicit QuorParticleEffectFlashStar(Ogre::SceneManager* sceneManager);
    ~QuorParticleEffectFlashStar() override;

    void Create() override;
    void Play() override;
    void Stop() override;
    bool isStart() const { return mStarted; }
    float getTimer() const { return mTimer; }

    bool frameStarted(const Ogre::FrameEvent& evt) override;
    bool frameRenderingQueued(const Ogre::FrameEvent&) override { return true; }
    bool frameEnded(const Ogre::FrameEvent&) override { return true; }

    static constexpr float kStarRate = 2.f;

private:
    Ogre::ParticleSystem* makeSystem(const char* name, const char* templateName);

    float mTimer = 0.f;
    bool mStarted = false;
};
} // namespace Quor

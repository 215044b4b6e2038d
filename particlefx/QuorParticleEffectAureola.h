#pragma once

#include "particlefx/QuorParticleEffect.h"

#include <OgreFrameListener.h>

namespace Quor
{
/// A halo: a half-second burst of a yellow or a silver halo system, timed by the engine's frames.
class _QuorParticleExport QuorParticleEffectAureola : public Ogre::FrameListener, public QuorParticleEffect
{
public:
    // A fixed type: the style comes as a number from outside, and an unknown one must stay a value to refuse.
    enum ColourStyle : int
    {
        Yellow = 0,
        Silver = 1
    };

    explicit QuorParticleEffectAureola(Ogre::SceneManager* sceneManager);
    ~QuorParticleEffectAureola() override;

    void Create() override;
    void Play() override;
    void Stop() override;

    /// Ignored while the halo plays.
    void setCurrentStyle(ColourStyle style);
    ColourStyle getCurrentStyle() const { return mCurrentStyle; }
    bool isPlaying() const { return mPlaying; }

    bool frameStarted(const Ogre::FrameEvent& evt) override;
    bool frameRenderingQueued(const Ogre::FrameEvent&) override { return true; }
    bool frameEnded(const Ogre::FrameEvent&) override { return true; }

    static constexpr float kBurstRate = 20000.f;
    static constexpr float kDuration = 0.5f;

private:
    Ogre::ParticleSystem* makeSystem(const char* name, const char* templateName);

    float mTimer = 0.f;
    bool mPlaying = false;
    ColourStyle mCurrentStyle = Yellow;
};
} // namespace Quor

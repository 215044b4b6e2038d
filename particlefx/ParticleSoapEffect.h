#pragma once

#include "particlefx/QuorParticleEffect.h"
#include "particlefx/QuorParticleEffectFlySoap.h"

#include <memory>

namespace Quor
{
/// Soap lather on the pet: each stroke adds a copy of the model emitter (emitter 0) at the touched point,
/// the shower removes the copies near its point; enough lather lets bubbles fly off (the companion).
class _QuorParticleExport ParticleSoapEffect : public QuorParticleEffect
{
public:
    explicit ParticleSoapEffect(Ogre::SceneManager* sceneManager);
    ~ParticleSoapEffect() override;

    void Create() override;
    void Play() override;
    void Stop() override;

    /// Removes every emitter but the model.
    void Init();
    /// Adds lather at the point unless the system is full or the point is level with an emitter.
    void AddEmiter(float x, float y, float z);
    /// Rinses the lather in a band just below the point.
    void RemoveEmiter(float x, float y, float z);
    int GetEmitCount();
    void Setpositon(float, float, float) {}

    /// The flying-bubbles effect; public because the bath widget reloads it after a template edit.
    std::unique_ptr<QuorParticleEffectFlySoap> mFlySoap;

    static const char* const kTemplate;
    static constexpr int kMaxAddedEmitters = 40;
    static constexpr int kBubblesFrom = 21;
    static constexpr int kBubblesBelow = 5;
    /// An added emitter stands this far towards -x of the point it is given.
    static constexpr float kEmitterOffsetX = 0.22f;

private:
    bool isLevelWithEmitter(float y, float z, unsigned short count);
};
} // namespace Quor

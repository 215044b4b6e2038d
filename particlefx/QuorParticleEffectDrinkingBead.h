#pragma once

#include "particlefx/QuorParticleEffect.h"

namespace Quor
{
/// Water drops over the drinking bowl. One system from "Quor/Customize/shuili", hidden until played.
class _QuorParticleExport QuorParticleEffectDrinkingBead : public QuorParticleEffect
{
public:
    explicit QuorParticleEffectDrinkingBead(Ogre::SceneManager* sceneManager);
    ~QuorParticleEffectDrinkingBead() override;
    void Create() override;

    static const char* const kTemplate;
};
} // namespace Quor

#pragma once

#include "particlefx/QuorParticleEffect.h"

namespace Quor
{
/// Water from the shower head. One system from "Quor/Customize/linyu2", hidden until played.
class _QuorParticleExport QuorParticleEffectBath : public QuorParticleEffect
{
public:
    explicit QuorParticleEffectBath(Ogre::SceneManager* sceneManager);
    ~QuorParticleEffectBath() override;
    void Create() override;

    static const char* const kTemplate;
};
} // namespace Quor

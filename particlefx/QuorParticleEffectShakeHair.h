#pragma once

#include "particlefx/QuorParticleEffect.h"

namespace Quor
{
/// Hair and dirt shaken off the pet. One system from "Quor/Customize/diaomao", hidden until played.
class _QuorParticleExport QuorParticleEffectShakeHair : public QuorParticleEffect
{
public:
    explicit QuorParticleEffectShakeHair(Ogre::SceneManager* sceneManager);
    ~QuorParticleEffectShakeHair() override;
    void Create() override;

    static const char* const kTemplate;
};
} // namespace Quor

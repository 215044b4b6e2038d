#pragma once

#include "particlefx/QuorParticleEffect.h"

namespace Quor
{
/// Soap bubbles flying off the lathered pet. One system from "Quor/Customize/piaopopo", hidden until played.
class _QuorParticleExport QuorParticleEffectFlySoap : public QuorParticleEffect
{
public:
    explicit QuorParticleEffectFlySoap(Ogre::SceneManager* sceneManager);
    ~QuorParticleEffectFlySoap() override;
    void Create() override;

    static const char* const kTemplate;
};
} // namespace Quor

#pragma once

#include "particlefx/QuorParticleEffect.h"

namespace Quor
{
/// Crumbs over the food bowl. One system from "Quor/Customize/fanli", hidden until played.
class _QuorParticleExport QuorParticleEffectEattingGranule : public QuorParticleEffect
{
public:
    explicit QuorParticleEffectEattingGranule(Ogre::SceneManager* sceneManager);
    ~QuorParticleEffectEattingGranule() override;
    void Create() override;

    static const char* const kTemplate;
};
} // namespace Quor

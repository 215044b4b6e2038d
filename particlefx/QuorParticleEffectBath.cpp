/*
 * Shower water: Create makes one hidden system from kTemplate under a unique "Bath-" name, and the
 * destructor destroys it.
 */
#include "particlefx/QuorParticleEffectBath.h"

namespace Quor
{
const char* const QuorParticleEffectBath::kTemplate = "Quor/Customize/linyu2";

QuorParticleEffectBath::QuorParticleEffectBath(Ogre::SceneManager* sceneManager) : QuorParticleEffect(sceneManager) {}

QuorParticleEffectBath::~QuorParticleEffectBath()
{
    destroyPrimarySystem();
}

void QuorParticleEffectBath::Create()
{
    createFromTemplate("Bath-", kTemplate);
}
} // namespace Quor

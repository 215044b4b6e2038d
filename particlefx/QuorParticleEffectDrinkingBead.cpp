/*
 * Drinking-bowl drops: Create makes one hidden system from kTemplate under a unique
 * "DrinkingBead-" name, and the destructor destroys it before the base removes the node.
 */
#include "particlefx/QuorParticleEffectDrinkingBead.h"

namespace Quor
{
const char* const QuorParticleEffectDrinkingBead::kTemplate = "Quor/Customize/shuili";

QuorParticleEffectDrinkingBead::QuorParticleEffectDrinkingBead(Ogre::SceneManager* sceneManager)
    : QuorParticleEffect(sceneManager)
{
}

QuorParticleEffectDrinkingBead::~QuorParticleEffectDrinkingBead()
{
    destroyPrimarySystem();
}

void QuorParticleEffectDrinkingBead::Create()
{
    createFromTemplate("DrinkingBead-", kTemplate);
}
} // namespace Quor

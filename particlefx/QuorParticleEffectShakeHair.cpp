/*
 * The hair-shaking effect. Create builds its single primary system from kTemplate through
 * createFromTemplate with the prefix "Bath-", and the destructor frees it with
 * destroyPrimarySystem.
 */
#include "particlefx/QuorParticleEffectShakeHair.h"

namespace Quor
{
const char* const QuorParticleEffectShakeHair::kTemplate = "Quor/Customize/diaomao";

QuorParticleEffectShakeHair::QuorParticleEffectShakeHair(Ogre::SceneManager* sceneManager)
    : QuorParticleEffect(sceneManager)
{
}

QuorParticleEffectShakeHair::~QuorParticleEffectShakeHair()
{
    destroyPrimarySystem();
}

void QuorParticleEffectShakeHair::Create()
{
    createFromTemplate("Bath-", kTemplate);
}
} // namespace Quor

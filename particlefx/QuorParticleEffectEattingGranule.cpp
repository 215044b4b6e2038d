/*
 * Food-bowl crumbs: Create makes one hidden system from kTemplate under a unique "EattingGranule-"
 * name, and the destructor destroys it before the base removes the node.
 */
#include "particlefx/QuorParticleEffectEattingGranule.h"

namespace Quor
{
const char* const QuorParticleEffectEattingGranule::kTemplate = "Quor/Customize/fanli";

QuorParticleEffectEattingGranule::QuorParticleEffectEattingGranule(Ogre::SceneManager* sceneManager)
    : QuorParticleEffect(sceneManager)
{
}

QuorParticleEffectEattingGranule::~QuorParticleEffectEattingGranule()
{
    destroyPrimarySystem();
}

void QuorParticleEffectEattingGranule::Create()
{
    createFromTemplate("EattingGranule-", kTemplate);
}
} // namespace Quor

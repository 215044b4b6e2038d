/*
 * The soap-bubble effect. Create builds the one primary system from kTemplate through the base's
 * createFromTemplate with the prefix "Bath-", and the destructor releases it with
 * destroyPrimarySystem.
 */
#include "particlefx/QuorParticleEffectFlySoap.h"

namespace Quor
{
const char* const QuorParticleEffectFlySoap::kTemplate = "Quor/Customize/piaopopo";

QuorParticleEffectFlySoap::QuorParticleEffectFlySoap(Ogre::SceneManager* sceneManager)
    : QuorParticleEffect(sceneManager)
{
}

QuorParticleEffectFlySoap::~QuorParticleEffectFlySoap()
{
    destroyPrimarySystem();
}

void QuorParticleEffectFlySoap::Create()
{
    createFromTemplate("Bath-", kTemplate);
}
} // namespace Quor

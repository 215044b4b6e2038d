/*
 * Engine plug-in named "QuorParticle". install registers the foam types through the registry and
 * uninstall unregisters them.
 */
#include "particlefx/QuorParticlePlugin.h"

#include "particlefx/QuorFoamTypeRegistry.h"

namespace Quor
{
const Ogre::String& QuorParticlePlugin::getName() const
{
    static const Ogre::String name = "QuorParticle";
    return name;
}

void QuorParticlePlugin::install()
{
    QuorFoamTypeRegistry::ensureRegistered();
}

void QuorParticlePlugin::uninstall()
{
    QuorFoamTypeRegistry::unregisterTypes();
}
} // namespace Quor

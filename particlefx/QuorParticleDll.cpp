/*
 * Engine plugin entry points: start creates the plugin and installs it into the root, and stop
 * uninstalls it, deletes it and clears the pointer.
 */
#include "particlefx/QuorParticlePlugin.h"

#include <OgreRoot.h>

namespace
{
Quor::QuorParticlePlugin* plugin = nullptr;
}

extern "C" _QuorParticleExport void dllStartPlugin()
{
    plugin = OGRE_NEW Quor::QuorParticlePlugin();
    Ogre::Root::getSingleton().installPlugin(plugin);
}

extern "C" _QuorParticleExport void dllStopPlugin()
{
    Ogre::Root::getSingleton().uninstallPlugin(plugin);
    OGRE_DELETE plugin;
    plugin = nullptr;
}

/*
 * Takes the engine's script compiler's place in the resource groups' loader list and passes
 * patterns, loading order and each script on to that compiler. Before parsing, it ends the script
 * with a line break. An Ogre::Exception from the parser becomes one reported line, and loading
 * goes on with the next file.
 */
#include "particlefx/QuorScriptLoader.h"

#include "particlefx/QuorParticleScriptGuard.h"
#include "particlefx/QuorParticleValueCheck.h"

#include <OgreResourceGroupManager.h>
#include <OgreScriptCompiler.h>

namespace Quor
{
const Ogre::StringVector& QuorScriptLoader::getScriptPatterns() const
{
    return Ogre::ScriptCompilerManager::getSingleton().getScriptPatterns();
}

void QuorScriptLoader::parseScript(Ogre::DataStreamPtr& stream, const Ogre::String& groupName)
{
    QuorParticleScriptGuard::endLine(stream);
    try
    {
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, groupName);
    }
    catch (const Ogre::Exception& e)
    {
        QuorParticleValueCheck::tell("Script held back, the engine cannot read it: '" + e.getDescription() + "' in " +
                                     stream->getName());
    }
}

Ogre::Real QuorScriptLoader::getLoadingOrder() const
{
    return Ogre::ScriptCompilerManager::getSingleton().getLoadingOrder();
}

bool QuorScriptLoader::install()
{
    Ogre::ScriptCompilerManager* compilers = Ogre::ScriptCompilerManager::getSingletonPtr();
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (!compilers || !groups)
        return false;
    // There is one loader for the program. A repeated install therefore removes this same object
    // before adding it back, so it stays in the list only once.
    static QuorScriptLoader loader;
    // Each engine root has its own compiler and resource groups: taking both out first puts the loader in once.
    groups->_unregisterScriptLoader(compilers);
    groups->_unregisterScriptLoader(&loader);
    groups->_registerScriptLoader(&loader);
    return true;
}
} // namespace Quor

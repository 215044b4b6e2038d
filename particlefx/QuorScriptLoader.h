#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreScriptLoader.h>

namespace Quor
{
/// Stands in the resource groups' list in the place of the engine's script compiler, with its patterns and loading
/// order, and hands each script on to it ending with a line break (QuorParticleScriptGuard::endLine). A script the
/// compiler's parser refuses (an import without its source, say) is held back whole, with a line naming the file
/// and the engine's reason: the parser refuses a script before anything of it is made, and the resource groups'
/// own loop would end their start, and the pet's, at the first such file.
class _QuorParticleExport QuorScriptLoader : public Ogre::ScriptLoader
{
public:
    const Ogre::StringVector& getScriptPatterns() const override;
    void parseScript(Ogre::DataStreamPtr& stream, const Ogre::String& groupName) override;
    Ogre::Real getLoadingOrder() const override;

    /// Puts the one loader in the compiler's place in the resource groups, unless it stands there already. The client
    /// does it before its resource groups read the content. False when the engine has no compiler yet.
    static bool install();
};
} // namespace Quor

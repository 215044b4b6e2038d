#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreDataStream.h>

#include <string>

namespace Quor
{
/// Holds back, from a particle script the engine parses itself, each attribute line whose value the engine would
/// end the program on (QuorParticleValueCheck), with a log line naming the file, the template and the line; the
/// rest of the script reaches the engine as it stands. Whoever hands the engine a particle script guards it first:
/// the client as the resource groups open the content's scripts, and the plug-in when it reloads every template.
class _QuorParticleExport QuorParticleScriptGuard
{
public:
    /// The script text with each such line emptied (line numbers stay), the file named in the log lines.
    static std::string guardText(const std::string& text, const std::string& file);
    /// The stream's script as guardText leaves it, in a stream of the same name (the templates' origin).
    static Ogre::DataStreamPtr guard(Ogre::DataStreamPtr& stream);
};
} // namespace Quor

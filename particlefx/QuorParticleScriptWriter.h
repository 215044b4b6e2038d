#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <ostream>
#include <string>

namespace Quor
{
/// Prints templates as particle-script blocks and rewrites script files. A file is replaced as a whole
/// (written next to it, then renamed over it), so a failed save never leaves a half-written script.
class _QuorParticleExport QuorParticleScriptWriter
{
public:
    /// Leaves out, with a log line, every value the engine cannot take (QuorParticleValueCheck); the owner of an
    /// emitter or affector names the file and template in that line.
    static void writeSystem(std::ostream& out, const Ogre::ParticleSystem* sys, const std::string& name);
    static void writeEmitter(std::ostream& out, const Ogre::ParticleEmitter* emitter,
                             const Ogre::ParticleSystem* owner = nullptr);
    static void writeAffector(std::ostream& out, const Ogre::ParticleAffector* affector,
                              const Ogre::ParticleSystem* owner = nullptr);

    /// Writes one block into folder + fileName: replacing the file when truncate is set, appended otherwise.
    static bool saveSystem(const Ogre::ParticleSystem* sys, const std::string& name, const std::string& folder,
                           const std::string& fileName, bool truncate);
    /// Replaces folder + fileName with every template whose origin is fileName, in name order. True when
    /// no template comes from the file (nothing is written) or the new file is in place.
    static bool rewriteFile(const std::string& folder, const std::string& fileName);

    /// A file name from a template's origin must stay inside the folder: no absolute path, no ".." segment,
    /// no backslash.
    static bool isSafeFileName(const std::string& fileName);

private:
    static bool replaceFile(const std::string& path, const std::string& content);
};
} // namespace Quor

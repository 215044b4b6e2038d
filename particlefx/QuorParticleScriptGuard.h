#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreScriptCompiler.h>

namespace Quor
{
/// Holds back, from every particle script the engine's script compiler reads, each property whose value would end
/// the program or pass the client's bounds (QuorParticleValueCheck), with a log line naming the file, the template
/// and the property. It looks at the script as the compiler itself has it once its own lexing, imports, inheritance
/// and variable expansion are done, just before the compiler applies it: a value is judged as the engine will read
/// it, whether it stood quoted, on a line with braces, in a block on one line, in a variable or in a parent
/// template. The rest of the script reaches the engine as it stands.
///
/// What would end the program in the compiler itself is held back too, in every script it reads (a material script
/// as well as a particle script): a block the file never closes (a file cut short: the compiler reads it with parent
/// links it has not finished, and a variable inside it ends the program) and a block nested far deeper than any
/// script needs (the compiler's tree builder recurses once a level), and a block that would grow past the client's
/// bound with the parents it names (QuorScriptInheritance), all before the compiler takes the script apart; an
/// emitter or affector outside any particle system; and a colour image affector whose image the engine cannot read,
/// which it would only find out at the effect's first particle. A particle system is judged wherever it stands, in a
/// material as well as alone. The library's own reader drops a template the file never closes too.
class _QuorParticleExport QuorParticleScriptGuard : public Ogre::ScriptCompilerListener
{
public:
    void preConversion(Ogre::ScriptCompiler* compiler, Ogre::ConcreteNodeListPtr nodes) override;
    bool postConversion(Ogre::ScriptCompiler* compiler, const Ogre::AbstractNodeListPtr& nodes) override;

    /// Puts the one guard in front of the engine's script compiler, unless it stands there already. The client does
    /// it before its resource groups read the content; whoever hands the engine a particle script later (the
    /// plug-in's reload, a content file that arrives) makes sure of it. False when the engine has no compiler yet
    /// or another listener holds its place.
    static bool install();

    /// Makes the script end with a line break, as a stream of the same name, unless it ends with one already. The
    /// compiler's parser steps past the end of a script that ends in an unfinished import ("import * " with no
    /// "from" and file after it) and reads what lies beyond; with the line break it reports the missing source. Each
    /// way a script reaches the compiler passes it through here.
    static void endLine(Ogre::DataStreamPtr& script);
};
} // namespace Quor

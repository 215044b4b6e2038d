#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreScriptCompiler.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace Quor
{
/// What the blocks of one script grow to once the engine's compiler copies in their parents: a block that names a
/// parent after a colon ("particle_system Child : Parent") gets a copy of what the parent holds, the parent's own
/// parents included, for every block of that name at the top of the script. A few levels of blocks that each name
/// the level below ten times grow a million-fold, and a block that names a block around it as its parent doubles
/// with each such block: the compiler would take gigabytes and minutes before it applies anything.
///
/// Read from the script as the compiler's parser has it, before the compiler builds its own tree; the counts are
/// kept at most one past the bound, and the chain of parents is followed a bounded number of levels deep.
class _QuorParticleExport QuorScriptInheritance
{
public:
    /// The most nodes a block may grow to. The sample content's largest block grows to a few hundred.
    static constexpr std::size_t kMostNodes = 100000;
    /// The most parents in a chain; real scripts have two or three.
    static constexpr std::size_t kDeepestChain = 64;

    enum class Growth
    {
        Bounded,
        PastTheBound,   ///< it would grow past kMostNodes
        BackIntoItself, ///< its parents lead back into a block being copied
    };

    explicit QuorScriptInheritance(const Ogre::ConcreteNodeList& script);

    /// What the block at the top of the script grows to.
    Growth growth(const Ogre::ConcreteNode& block);

private:
    /// The name the compiler gives a block ("Child" in "particle_system Child : Parent"); empty for a node that is no
    /// block or a block without a name.
    static std::string name(const Ogre::ConcreteNode& node);
    std::size_t grown(const Ogre::ConcreteNode& node);
    std::size_t grownByName(const std::string& name);

    std::multimap<std::string, const Ogre::ConcreteNode*> mTop;
    std::map<std::string, std::size_t> mKnown;
    std::set<std::string> mOpen;
    bool mCircular = false;
};
} // namespace Quor

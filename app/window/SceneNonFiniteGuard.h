#pragma once
#include <set>
#include <string>
#include <vector>

namespace Ogre
{
class ParticleSystem;
class SceneNode;
} // namespace Ogre

/// Keeps what is not a number out of the scene before it is drawn. A node whose place, turn or size went
/// non-finite (a simulation that blew up, a division by zero in a script's move) is set back where its parent is,
/// a bone at no number to its rest pose (what it carries stays on it), a particle at no number is ended, the
/// bounds of particles on a node shrunk to nothing wait, and an object whose bounds come to no number when
/// placed in the world is taken off its node. Any of them would end the program inside the engine's bounds
/// update. Each mend is written to the engine's log, once for each thing mended.
class SceneNonFiniteGuard
{
public:
    /// Mends the scene below `root`; what it mended this time, one line each (empty when the scene was sound).
    std::vector<std::string> Mend(Ogre::SceneNode* root);

private:
    void MendParticles(Ogre::ParticleSystem& system, std::vector<std::string>& mended);

    std::set<std::string> logged_;
    /// The particle systems whose bounds wait for their node to have a size again (compared, never followed:
    /// one may be gone by the time its node grows).
    std::set<const Ogre::ParticleSystem*> waiting_;
};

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
    /// The nodes of the scene below `root`, each after its parent: the frame's one walk, which the mends and
    /// the frame's own work share.
    static std::vector<Ogre::SceneNode*> Walk(Ogre::SceneNode* root);

    /// Mends the given nodes (a walk, each node after its parent) and what is attached to them; what it mended
    /// this time, one line each (empty when the scene was sound).
    std::vector<std::string> Mend(const std::vector<Ogre::SceneNode*>& nodes);

private:
    void MendParticles(Ogre::ParticleSystem& system, std::vector<std::string>& mended);

    std::set<std::string> logged_;
};

#pragma once

#include "presentation/ik/IKSolver.h"

namespace Ogre
{
class Bone;
}

namespace Ossel
{
/// The analytic solution for a limb of two bones: aim the upper bone at the target, bend the middle joint
/// about its local Y axis to the target's distance, aim again. The middle joint's straight pose is its
/// identity orientation.
class TwoBoneSolver : public IKSolver
{
public:
    explicit TwoBoneSolver(Ogre::SceneManager* scene) : IKSolver(scene) {}

    /// Always true; ResultText() says whether the target was in reach.
    bool Solve(const Ogre::Vector3& target, Ogre::Bone* upper, Ogre::Bone* middle, Ogre::Bone* end);

    static const char* const kSolved;
    static const char* const kNotSolved;

private:
    void Aim(const Ogre::Vector3& target, Ogre::Bone* upper, Ogre::Bone* end);
};
} // namespace Ossel

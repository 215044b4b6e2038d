#pragma once

#include "presentation/ik/IKSolver.h"

#include <OGRE/OgreQuaternion.h>

#include <array>
#include <map>

namespace Ogre
{
class Bone;
}

namespace Ossel
{
/// Cyclic coordinate descent: ten passes, each turning every bone of the chain (end first) so that the end
/// bone points at the target, with Euler-angle limits for the bones that have them.
class CCDSolver : public IKSolver
{
public:
    /// X max, X min, Y max, Y min, Z max, Z min, in degrees.
    using Limits = std::array<float, 6>;

    explicit CCDSolver(Ogre::SceneManager* scene);

    /// Always true: the passes run to the end, there is no distance tolerance.
    bool Solve(const Ogre::Vector3& target, Ogre::SceneNode* node, Ogre::Bone* endBone);
    /// Clamps a limited bone's orientation to its limits; the clamped Euler angles (degrees, X Y Z), or zero
    /// for a bone without limits, which stays as it is.
    Ogre::Vector3 ApplyJointLimits(Ogre::Bone* bone);
    /// Limits for one more bone (the right upper arm has them from the start).
    void SetJointLimits(const std::string& bone, const Limits& limits) { mLimits[bone] = limits; }

    void SetChainLength(int length) { mChainLength = length; }
    int ChainLength() const { return mChainLength; }
    /// Ten unless a caller steps the solver pass by pass (to clamp its joints in between).
    void SetPasses(int passes) { mPasses = passes; }
    int Passes() const { return mPasses; }
    const Ogre::Vector3& Target() const { return mTarget; }

private:
    std::map<std::string, Limits> mLimits;
    Ogre::Vector3 mTarget = Ogre::Vector3::ZERO;
    int mPasses = 10;
    int mChainLength = 0;
};
} // namespace Ossel

/*
 * Solves a two-bone limb analytically. Solve reads which way the middle joint bends now, aims the
 * upper bone so the end points at the target, and sets the middle joint to a pure Y turn whose
 * angle follows from three distances. It then aims again. Aim turns the upper bone by the angle
 * between upper-to-end and upper-to-target.
 */
#include "presentation/ik/TwoBoneSolver.h"

#include "presentation/ik/BoneSpace.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreMatrix3.h>

#include <algorithm>
#include <cmath>

namespace Ossel
{
const char* const TwoBoneSolver::kSolved = " IK HAS BEEN SOLVED ";
const char* const TwoBoneSolver::kNotSolved = " IK HASN'T BEEN SOLVED ";

namespace
{
constexpr float kTiny = 1e-6f;
}

void TwoBoneSolver::Aim(const Ogre::Vector3& target, Ogre::Bone* upper, Ogre::Bone* end)
{
    const Ogre::Vector3 u = BoneWorldPosition(mNode, upper);
    Ogre::Vector3 e = BoneWorldPosition(mNode, end) - u;
    Ogre::Vector3 t = target - u;
    if (e.squaredLength() < kTiny * kTiny || t.squaredLength() < kTiny * kTiny)
        return;
    e.normalise();
    t.normalise();
    Ogre::Vector3 axis = e.crossProduct(t);
    // Already aimed, or exactly away: no axis to turn about (the bend or the next call resolves the latter).
    if (axis.squaredLength() < kTiny * kTiny)
        return;
    axis.normalise();
    const float angle = std::acos(std::clamp(e.dotProduct(t), -1.f, 1.f));
    upper->rotate(WorldToSkeletonDirection(mNode, axis), Ogre::Radian(angle), Ogre::Node::TS_WORLD);
    // Updates the derived transforms so the next BoneWorldPosition reads the turned pose.
    upper->_update(true, true);
}

bool TwoBoneSolver::Solve(const Ogre::Vector3& target, Ogre::Bone* upper, Ogre::Bone* middle, Ogre::Bone* end)
{
    Ogre::Matrix3 rotation;
    middle->getOrientation().ToRotationMatrix(rotation);
    Ogre::Radian x, y, z;
    rotation.ToEulerAnglesXYZ(x, y, z);
    // Keeps the current bend direction; a straight pose (y = 0) bends the positive way.
    const float sign = y.valueRadians() < 0.f ? -1.f : 1.f;

    Aim(target, upper, end);

    const Ogre::Vector3 u = BoneWorldPosition(mNode, upper);
    const float b = u.distance(target);
    const float c = u.distance(BoneWorldPosition(mNode, middle));
    const float d = BoneWorldPosition(mNode, middle).distance(BoneWorldPosition(mNode, end));
    // Law of cosines, with b the target distance and c and d the bone lengths, so k is the cosine
    // of the bend. For c = d = 1, b = 2 gives k = 1 (straight) and b = √2 gives k = 0 (90
    // degrees). A zero-length bone gives 2, which counts as out of reach.
    float k = c > kTiny && d > kTiny ? (b * b - c * c - d * d) / (2.f * c * d) : 2.f;
    // A target at full stretch (or fully folded) must not miss by a rounding error.
    if (std::abs(k) > 1.f && std::abs(k) < 1.f + 1e-5f)
        k = std::copysign(1.f, k);
    if (k >= -1.f && k <= 1.f)
    {
        middle->setOrientation(Ogre::Quaternion(Ogre::Radian(sign * std::acos(k)), Ogre::Vector3::UNIT_Y));
        upper->_update(true, true);
        mResultText = kSolved;
    }
    else
        mResultText = kNotSolved;

    mDebugPoints.clear();
    // The bend moved the end, so the upper bone is aimed again.
    Aim(target, upper, end);
    return true;
}
} // namespace Ossel

/*
 * Solves a bone chain by cyclic coordinate descent. Each pass walks up from the end bone for at
 * most mChainLength steps. It turns each bone that has children in its local frame so that the end
 * bone swings onto the target, and refreshes the derived transforms before going on.
 * ApplyJointLimits is separate: it turns a limited bone's local orientation into Euler degrees,
 * clamps each angle and writes the result back. Callers that want clamping between passes set one
 * pass and call both in turn.
 */
#include "presentation/ik/CCDSolver.h"

#include "presentation/ik/BoneSpace.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace Ossel
{
namespace
{
// Below this length a vector counts as zero; it also sets how near 1 a dot product may be before
// the turn is skipped.
constexpr float kTiny = 1e-6f;

/// The shortest turn of one local direction onto another; identity when either is about zero or they
/// already agree, so a degenerate step never writes a NaN into a bone.
Ogre::Quaternion TurnOnto(Ogre::Vector3 from, Ogre::Vector3 to)
{
    if (from.squaredLength() < kTiny * kTiny || to.squaredLength() < kTiny * kTiny)
        return Ogre::Quaternion::IDENTITY;
    from.normalise();
    to.normalise();
    // Clamped so that rounding just past ±1 cannot make acos return NaN.
    const float d = std::clamp(from.dotProduct(to), -1.f, 1.f);
    if (d > 1.f - kTiny)
        return Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 axis = from.crossProduct(to);
    if (axis.squaredLength() < kTiny * kTiny)
        axis = from.perpendicular(); // exactly opposite: any axis across the bone turns it round
    axis.normalise();
    return Ogre::Quaternion(Ogre::Radian(std::acos(d)), axis);
}

Ogre::Vector3 ToEulerDegrees(const Ogre::Quaternion& q)
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    const float s = std::clamp(2.f * (w * y - x * z), -1.f, 1.f);
    const float c = std::sqrt(std::max(0.f, 1.f - s * s));
    float ex, ez;
    const float ey = std::atan2(s, c);
    // When c is near zero, Y is at ±90° and X and Z no longer separate, so the whole remaining
    // turn goes to X and Z is set to 0.
    if (c < kTiny)
    {
        ex = std::atan2(-(2.f * (y * z - w * x)), 1.f - 2.f * x * x - 2.f * z * z);
        ez = 0.f;
    }
    else
    {
        ex = std::atan2((2.f * (y * z + w * x)) / c, (1.f - 2.f * x * x - 2.f * y * y) / c);
        ez = std::atan2((2.f * (x * y + w * z)) / c, (1.f - 2.f * y * y - 2.f * z * z) / c);
    }
    const float toDegrees = 180.f / Ogre::Math::PI;
    return {ex * toDegrees, ey * toDegrees, ez * toDegrees};
}

Ogre::Quaternion FromEulerDegrees(const Ogre::Vector3& degrees)
{
    // Radians per degree, halved, because a quaternion is built from half angles.
    const float half = Ogre::Math::PI / 360.f;
    const float cx = std::cos(degrees.x * half), sx = std::sin(degrees.x * half);
    const float cy = std::cos(degrees.y * half), sy = std::sin(degrees.y * half);
    const float cz = std::cos(degrees.z * half), sz = std::sin(degrees.z * half);
    return {cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
            cx * cy * sz - sx * sy * cz};
}
} // namespace

CCDSolver::CCDSolver(Ogre::SceneManager* scene) : IKSolver(scene)
{
    // In Limits order: X from -180 to 180, Y from -90 to -15, Z from 45 to 90.
    mLimits["Bip02 R UpperArm"] = {180.f, -180.f, -15.f, -90.f, 90.f, 45.f};
}

bool CCDSolver::Solve(const Ogre::Vector3& target, Ogre::SceneNode* node, Ogre::Bone* endBone)
{
    mTarget = target;
    mNode = node;
    for (int pass = 0; pass < mPasses; ++pass)
    {
        Ogre::Bone* bone = endBone;
        Ogre::Vector3 end = BoneWorldPosition(node, endBone);
        // The root is never turned, since the loop needs a parent. A leaf end bone still uses up a
        // step, so a length of 3 turns at most two bones, and a length of 0 turns none.
        for (int step = 0; bone->getParent() && step < mChainLength; ++step)
        {
            auto* parent = static_cast<Ogre::Bone*>(bone->getParent());
            // A leaf only marks where the chain ends: turning it would not move the end.
            if (bone->numChildren() == 0)
            {
                bone = parent;
                continue;
            }
            const Ogre::Vector3 at = BoneWorldPosition(node, bone);
            // The current end offset and the target offset are both taken into the bone's own
            // frame, so the turn applies in TS_LOCAL.
            const Ogre::Quaternion toLocal = BoneFrameOrientation(node, bone).Inverse();
            bone->rotate(TurnOnto(toLocal * (end - at), toLocal * (target - at)), Ogre::Node::TS_LOCAL);
            // Refreshes this bone and its children, so the end position read next and the next
            // bone's frame both include this turn.
            bone->_update(true, true);
            bone = parent;
            end = BoneWorldPosition(node, endBone);
        }
    }
    return true;
}

Ogre::Vector3 CCDSolver::ApplyJointLimits(Ogre::Bone* bone)
{
    auto limits = mLimits.find(bone->getName());
    if (limits == mLimits.end())
        return Ogre::Vector3::ZERO;
    const Limits& l = limits->second;
    Ogre::Vector3 angles = ToEulerDegrees(bone->getOrientation());
    // std::clamp takes the low bound before the high one, hence the min entries [1], [3] and [5]
    // come first.
    angles.x = std::clamp(angles.x, l[1], l[0]);
    angles.y = std::clamp(angles.y, l[3], l[2]);
    angles.z = std::clamp(angles.z, l[5], l[4]);
    bone->setOrientation(FromEulerDegrees(angles));
    bone->_update(true, true);
    return angles;
}
} // namespace Ossel

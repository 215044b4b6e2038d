#pragma once

#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

namespace Ogre
{
class Bone;
class SceneNode;
} // namespace Ogre

namespace Ossel
{
/// Where a bone of a skinned entity stands in the world: the entity's node transform applied to the bone's
/// skeleton-space position. A null node means the skeleton's own space.
Ogre::Vector3 BoneWorldPosition(const Ogre::SceneNode* node, const Ogre::Bone* bone);

/// The bone's orientation in the world. The node's rotation comes first so that a turned pet still gives
/// the frame its bones really have (the solvers work in that frame).
Ogre::Quaternion BoneFrameOrientation(const Ogre::SceneNode* node, const Ogre::Bone* bone);

/// A skeleton-space direction for a world-space direction (rotations only; the node's scale is uniform).
Ogre::Vector3 WorldToSkeletonDirection(const Ogre::SceneNode* node, const Ogre::Vector3& direction);
} // namespace Ossel

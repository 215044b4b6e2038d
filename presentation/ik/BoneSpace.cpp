/*
 * Moves values between a skinned entity's skeleton space and the world. Positions get the node's
 * scale, rotation and translation. Orientations get only its rotation. Directions get the inverse
 * rotation.
 */
#include "presentation/ik/BoneSpace.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreSceneNode.h>

namespace Ossel
{
Ogre::Vector3 BoneWorldPosition(const Ogre::SceneNode* node, const Ogre::Bone* bone)
{
    const Ogre::Vector3& local = bone->_getDerivedPosition();
    if (!node)
        return local;
    // Scale first, then rotation, then translation, which is the order of a node's own transform.
    return node->_getDerivedPosition() + node->_getDerivedOrientation() * (node->_getDerivedScale() * local);
}

Ogre::Quaternion BoneFrameOrientation(const Ogre::SceneNode* node, const Ogre::Bone* bone)
{
    if (!node)
        return bone->_getDerivedOrientation();
    return node->_getDerivedOrientation() * bone->_getDerivedOrientation();
}

Ogre::Vector3 WorldToSkeletonDirection(const Ogre::SceneNode* node, const Ogre::Vector3& direction)
{
    return node ? node->_getDerivedOrientation().Inverse() * direction : direction;
}
} // namespace Ossel

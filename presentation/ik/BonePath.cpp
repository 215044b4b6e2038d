/*
 * Records, at construction, the bones from a leaf up through every parent to the root, leaf first.
 */
#include "presentation/ik/BonePath.h"

#include <OGRE/OgreBone.h>

namespace Ossel
{
BonePath::BonePath(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::Bone* leaf)
    : mScene(scene), mNode(node), mLeaf(leaf)
{
    for (Ogre::Node* bone = leaf; bone; bone = bone->getParent())
        mBones.push_back(bone);
}
} // namespace Ossel

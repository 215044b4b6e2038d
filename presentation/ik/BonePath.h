#pragma once

#include <vector>

namespace Ogre
{
class Bone;
class Node;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Ossel
{
/// The bones from one leaf bone up to the root, leaf first: one stroke of the joint skeleton's drawing.
class BonePath
{
public:
    BonePath(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::Bone* leaf);

    Ogre::Bone* Leaf() const { return mLeaf; }
    const std::vector<Ogre::Node*>& Bones() const { return mBones; }

private:
    Ogre::SceneManager* mScene;
    Ogre::SceneNode* mNode;
    Ogre::Bone* mLeaf;
    std::vector<Ogre::Node*> mBones;
};
} // namespace Ossel

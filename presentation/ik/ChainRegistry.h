#pragma once

#include <memory>
#include <vector>

namespace Ogre
{
class Bone;
class SceneManager;
} // namespace Ogre

namespace Ossel
{
class BoneChain;

/// Every bone chain made for the chain controllers, in creation order; the chains live until it ends.
class ChainRegistry
{
public:
    ChainRegistry();
    ~ChainRegistry();

    static ChainRegistry& Instance();

    void SetSceneManager(Ogre::SceneManager* scene) { mScene = scene; }
    Ogre::SceneManager* SceneManager() const { return mScene; }

    BoneChain* CreateChain(Ogre::Bone* endBone);
    size_t Count() const { return mChains.size(); }
    /// Drops every chain; the client calls it before its scene goes, so no chain outlives its bones.
    void Clear();

private:
    std::vector<std::unique_ptr<BoneChain>> mChains;
    Ogre::SceneManager* mScene = nullptr;
};
} // namespace Ossel

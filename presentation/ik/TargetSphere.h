#pragma once

#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreMaterial.h>

namespace Ogre
{
class Entity;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Ossel
{
/// The small marker that shows where a chain should reach: a sphere under its own child of the root node.
class TargetSphere
{
public:
    /// The node's scale on every axis.
    static constexpr float kScale = 0.0005f;

    explicit TargetSphere(Ogre::SceneManager* scene);
    ~TargetSphere();
    TargetSphere(const TargetSphere&) = delete;
    TargetSphere& operator=(const TargetSphere&) = delete;

    void SetColour(const Ogre::ColourValue& colour);

    Ogre::SceneNode* Node() const { return mNode; }
    Ogre::Entity* Entity() const { return mEntity; }
    const Ogre::MaterialPtr& Material() const { return mMaterial; }

private:
    Ogre::SceneNode* mNode = nullptr;
    Ogre::Entity* mEntity = nullptr;
    Ogre::SceneManager* mScene;
    Ogre::MaterialPtr mMaterial;
};
} // namespace Ossel

#pragma once
#include "physics/layer/PxMath.h"

#include <string>

class PxActor;

namespace Ogre
{
class Entity;
class SceneNode;
} // namespace Ogre

/// A physics actor with the scene node that shows it: the node follows the actor after every step.
class OGRE3DBody
{
public:
    /// The actor belongs to its scene, node and entity to the scene manager; the render system that made
    /// the body releases all three.
    OGRE3DBody(PxActor* actor, Ogre::SceneNode* node, Ogre::Entity* entity)
        : actor_(actor), node_(node), entity_(entity)
    {
    }

    PxActor* getNxActor() const { return actor_; }
    Ogre::SceneNode* getSceneNode() const { return node_; }
    Ogre::Entity* getEntity() const { return entity_; }

    void setGlobalPosition(const Real3& position);
    Real3 getGlobalPosition() const;
    void setGlobalOrientationQuat(const Real4& orientation);
    Real4 getGlobalOrientationQuat() const;
    /// The node takes the actor's pose.
    void Sync();

private:
    PxActor* actor_;
    Ogre::SceneNode* node_;
    Ogre::Entity* entity_;
};

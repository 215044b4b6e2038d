/*
 * Forwards pose reads and writes to the physics actor. Every write syncs the scene node at once,
 * so the shown node matches without waiting for a step.
 */
#include "physics/OGRE3DBody.h"

#include "physics/layer/PxActor.h"

#include <OgreSceneNode.h>

void OGRE3DBody::setGlobalPosition(const Real3& position)
{
    actor_->setGlobalPosition(position);
    Sync();
}

Real3 OGRE3DBody::getGlobalPosition() const
{
    return actor_->getGlobalPosition();
}

void OGRE3DBody::setGlobalOrientationQuat(const Real4& orientation)
{
    actor_->setGlobalOrientationQuat(orientation);
    Sync();
}

Real4 OGRE3DBody::getGlobalOrientationQuat() const
{
    return actor_->getGlobalOrientationQuat();
}

void OGRE3DBody::Sync()
{
    // A body made without a scene manager has no node and only its actor moves.
    if (!node_)
        return;
    const Real3 p = actor_->getGlobalPosition();
    const Real4 q = actor_->getGlobalOrientationQuat();
    node_->setPosition(p.x, p.y, p.z);
    // The quaternion is passed to Ogre in w, x, y, z order.
    node_->setOrientation(q.w, q.x, q.y, q.z);
}

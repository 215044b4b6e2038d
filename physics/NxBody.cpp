/*
 * Creates, resizes, moves and destroys one physics body through the render system, keeping the
 * body and its first shape. Without a render system, creation leaves shape null, and later calls
 * that check for a body or a shape do nothing.
 */
#include "physics/NxBody.h"

#include "physics/OGRE3DRenderSystem.h"
#include "physics/layer/PxActor.h"

#include <OgreSceneNode.h>

NxBody::~NxBody() = default;

void NxBody::CreateWithShape(const PxShapeDesc& shapeDesc, const Real3& position, const std::string& meshName)
{
    // The mass is set even when no render system is present.
    description.mass = 5.0f;
    shape = nullptr;
    if (!renderSystem)
        return;
    body = renderSystem->createBody(shapeDesc, position, meshName, description);
    // Only the first shape of the actor is kept for resizing.
    shape = body->getNxActor()->getShapes().front().get();
    if (Ogre::SceneNode* node = body->getSceneNode())
        node->setScale(1, 1, 1);
}

void NxBody::Create(const std::string& meshName, const Real3& size)
{
    CreateWithShape(PxShapeDesc::Box(size), Real3(), meshName);
}

void NxBody::Destroy()
{
    if (renderSystem)
        renderSystem->destroyBody(body);
    body = nullptr;
    shape = nullptr;
}

void NxBody::SetGlobalPosition(float x, float y, float z)
{
    if (OGRE3DBody* b = GetBody())
        b->setGlobalPosition(Real3(x, y, z));
}

void NxBody::SetShapeSize(const Real3& size)
{
    if (!shape)
        return;
    // Box size and sphere radius are both set from the same size, with x as the radius, so one
    // call serves both boxes and balls.
    shape->setBoxSize(size);
    shape->setSphereRadius(size.x);
}

#pragma once
#include "physics/NxBody.h"

namespace Ogre
{
class ManualObject;
} // namespace Ogre

/// A deformable body: it has no rigid body of its own, is drawn into a manual object each frame and is
/// placed at an anchor point of its surface.
class SoftBody : public NxBody
{
public:
    void DragTo(Real3 velocity) override { (void)velocity; }
    virtual void UpdateTextureCoordinates() {}
    virtual Real3 GetAnchorPosition() const { return Real3(); }
    virtual void Render(Ogre::ManualObject* target) { (void)target; }

protected:
    SoftBody(PxScene* scene_, OGRE3DRenderSystem* renderSystem_, int kind_) : NxBody(scene_, renderSystem_, kind_) {}
};

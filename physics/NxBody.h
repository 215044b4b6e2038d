#pragma once
#include "physics/OGRE3DBody.h"
#include "physics/RigidBodyDescription.h"
#include "physics/layer/PxMath.h"
#include "physics/layer/PxShapeDesc.h"

#include <string>

class OGRE3DRenderSystem;
class PxScene;
class PxShape;

/// Body kind codes.
enum NxBodyKind : int
{
    kBodyBall = 0,
    kBodyBallKind1 = 1,
    kBodyFlyDisk = 2,
    kBodyCube = 3,
    kBodyRope = 4,
    kBodyCloth = 5,
};

/// A physical object the user can throw, drag or play with: one physics body with its scene node, and a
/// kind code the physics scene and its frame listener switch on. The rope and the soap bubbles derive
/// from it too and give the drag operations their meaning.
class NxBody
{
public:
    NxBody() = default;
    /// Does not destroy the physical body: its owner calls Destroy first.
    virtual ~NxBody() = 0;
    NxBody(const NxBody&) = delete;
    NxBody& operator=(const NxBody&) = delete;

    /// A box body of the size at the origin with the mesh; mass 5.
    virtual void Create(const std::string& meshName, const Real3& size);
    virtual OGRE3DBody* GetBody() { return body; }
    /// Releases the physical body through the render system; a second call does nothing.
    virtual void Destroy();
    /// Once per frame while the body is current and the scene steps it.
    virtual void DragUpdate() {}
    /// Let go of a held body.
    virtual void Release() {}
    /// The body is put back to its start state.
    virtual void ResetTuning() {}
    /// Drop a selection before the body is launched by script.
    virtual void Deselect() {}
    /// The throw's linear velocity, for rope and cloth.
    virtual void DragTo(Real3 velocity) { (void)velocity; }
    /// Moves the body to the point under the cursor while it is dragged.
    virtual void SetGlobalPosition(float x, float y, float z);
    /// True when the named scene node belongs to the body (a click on it is a click on the body).
    virtual bool OwnsActor(const char* name)
    {
        (void)name;
        return false;
    }
    /// True when a press whose ray runs from `origin` along the unit `direction` comes within `reach` of a thin
    /// body (the rope's links are a few pixels wide and sway: a press beside what the window shows still
    /// takes them).
    virtual bool PassesNear(const Real3& origin, const Real3& direction, float reach) const
    {
        (void)origin;
        (void)direction;
        (void)reach;
        return false;
    }

    /// The body's extent in the world, for a body held inside the view by its own points (the soap bubble's
    /// cloth, which the walls do not stop); false for the others.
    virtual bool GetWorldBounds(Real3& low, Real3& high) const
    {
        (void)low;
        (void)high;
        return false;
    }
    /// Moves the whole body by the offset; what of its speed leads against the offset is taken away.
    virtual void MoveBy(const Real3& offset) { (void)offset; }

    int GetKind() const { return kind; }
    void SetKind(int value) { kind = value; }
    /// Takes effect for a body created afterwards.
    void SetMass(float mass) { description.mass = mass; }
    float GetMass() const { return description.mass; }
    PxShape* GetShape() const { return shape; }
    /// A box gets the new edge lengths, a sphere the radius size.x.
    void SetShapeSize(const Real3& size);

protected:
    /// scene and renderSystem outlive the body.
    NxBody(PxScene* scene_, OGRE3DRenderSystem* renderSystem_, int kind_)
        : scene(scene_), renderSystem(renderSystem_), kind(kind_)
    {
    }
    /// Mass 5, then a body of the shape at the position, its node at scale 1.
    void CreateWithShape(const PxShapeDesc& shapeDesc, const Real3& position, const std::string& meshName);

    RigidBodyDescription description;
    PxScene* scene = nullptr;
    PxShape* shape = nullptr;
    OGRE3DRenderSystem* renderSystem = nullptr;
    OGRE3DBody* body = nullptr;
    int kind = -1;
};

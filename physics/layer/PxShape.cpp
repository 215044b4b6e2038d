/*
 * Builds the Bullet collision shape that a shape description asks for, after checking its sizes.
 * Boxes and spheres are resized later by scaling that built shape, not by rebuilding it: the
 * build-time size and radius stay fixed, so each new size becomes a scale relative to them. The
 * owning actor is told after each change.
 */
#include "physics/layer/PxShape.h"

#include "physics/layer/PhysicsError.h"
#include "physics/layer/PhysicsMapping.h"
#include "physics/layer/PxActor.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <cmath>

namespace
{
// Rejects zero, negatives, NaN and infinities alike.
bool Positive(float v)
{
    return std::isfinite(v) && v > 0.0f;
}
} // namespace

PxShape::PxShape(PxActor& actor, const PxShapeDesc& desc)
    : actor_(actor), desc_(desc), builtSize_(desc.size), builtRadius_(desc.radius)
{
    switch (desc.type)
    {
    case PxShapeType::Plane:
    {
        const PhysicsMapping::Plane plane = PhysicsMapping::PlaneFromDesign(desc.normal, desc.distance);
        // Planes get no size check; the mapping turns the design's normal and distance into
        // Bullet's plane.
        shape_ = std::make_unique<btStaticPlaneShape>(plane.normal, plane.constant);
        break;
    }
    case PxShapeType::Box:
        if (!Positive(desc.size.x) || !Positive(desc.size.y) || !Positive(desc.size.z))
            throw PhysicsError("a box needs positive edge lengths");
        // Bullet takes half extents, so full edges (2, 1, 1) become (1, 0.5, 0.5).
        shape_ = std::make_unique<btBoxShape>(PhysicsMapping::Vector(desc.size) * btScalar(0.5));
        break;
    case PxShapeType::Sphere:
        if (!Positive(desc.radius))
            throw PhysicsError("a sphere needs a positive radius");
        shape_ = std::make_unique<btSphereShape>(desc.radius);
        break;
    case PxShapeType::Capsule:
        // A zero height is allowed, which gives a sphere, but the comparison fails for NaN and for
        // negatives.
        if (!Positive(desc.radius) || !(desc.height >= 0.0f))
            throw PhysicsError("a capsule needs a positive radius and a height");
        shape_ = std::make_unique<btCapsuleShape>(desc.radius, desc.height);
        break;
    }
    // The user pointer lets code holding only the Bullet shape find its PxShape again.
    shape_->setUserPointer(this);
}

PxShape::~PxShape() = default;

void PxShape::setBoxSize(const Real3& size)
{
    // A call on the wrong kind of shape, or with a bad size, is ignored without error.
    if (desc_.type != PxShapeType::Box || !Positive(size.x) || !Positive(size.y) || !Positive(size.z))
        return;
    desc_.size = size;
    // Scaling is measured against the build size, not the last size: built (2, 1, 1) and resized
    // to (4, 1, 1) gives scaling (2, 1, 1), so repeated calls do not compound.
    shape_->setLocalScaling(btVector3(size.x / builtSize_.x, size.y / builtSize_.y, size.z / builtSize_.z));
    actor_.OnShapeChanged();
}

void PxShape::setSphereRadius(float radius)
{
    if (desc_.type != PxShapeType::Sphere || !Positive(radius))
        return;
    desc_.radius = radius;
    const btScalar scale = radius / builtRadius_;
    shape_->setLocalScaling(btVector3(scale, scale, scale));
    actor_.OnShapeChanged();
}

#include "physics/layer/PxJoint.h"

#include "physics/layer/PhysicsError.h"
#include "physics/layer/PhysicsMapping.h"
#include "physics/layer/PxActor.h"

#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace
{
btVector3 Local(const PxActor& actor, const btVector3& world)
{
    return actor.bullet().getWorldTransform().inverse() * world;
}
} // namespace

PxJoint::PxJoint(const PxJointDesc& desc) : desc_(desc)
{
    if (!desc.actor0)
        throw PhysicsError("a joint needs its first actor");
    const btVector3 anchor = PhysicsMapping::Vector(desc.globalAnchor);
    if (desc.actor1)
        constraint_ = std::make_unique<btPoint2PointConstraint>(
            desc.actor0->bullet(), desc.actor1->bullet(), Local(*desc.actor0, anchor), Local(*desc.actor1, anchor));
    else
        constraint_ = std::make_unique<btPoint2PointConstraint>(desc.actor0->bullet(), Local(*desc.actor0, anchor));
}

PxJoint::~PxJoint() = default;

#include "physics/layer/PxJoint.h"

#include "physics/layer/PhysicsError.h"
#include "physics/layer/PhysicsMapping.h"
#include "physics/layer/PxActor.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace
{
btVector3 Local(const PxActor& actor, const btVector3& world)
{
    return actor.bullet().getWorldTransform().inverse() * world;
}

float LargestComponent(const Real3& v)
{
    return std::max({v.x, v.y, v.z});
}

/// The rotational inertia the joint's springs act on: the lighter of the two dynamic bodies' (a static or
/// massless body takes none of the spring).
float SprungInertia(const PxJointDesc& desc)
{
    float inertia = 0.0f;
    for (const PxActor* actor : {desc.actor0, desc.actor1})
    {
        const float own = actor ? LargestComponent(actor->getMassSpaceInertiaTensor()) : 0.0f;
        if (own > 0.0f && (inertia == 0.0f || own < inertia))
            inertia = own;
    }
    return inertia;
}

// Bullet's generic 6-DoF spring joint with the three linear axes locked is a ball joint whose three
// rotations can be limited and sprung one by one: Y (the frame's joint axis) is the twist, X and Z the
// swing. The swing limit is therefore a square of +-swingLimit about X and Z rather than a round cone.
std::unique_ptr<btTypedConstraint> LimitedJoint(const PxJointDesc& desc)
{
    if (!desc.actor1)
        throw PhysicsError("a limited joint needs two actors");
    const btVector3 anchor = PhysicsMapping::Vector(desc.globalAnchor);
    btVector3 axis = PhysicsMapping::Vector(desc.globalAxis);
    if (axis.length2() <= SIMD_EPSILON)
        throw PhysicsError("a limited joint needs an axis");
    axis.normalize();
    const btTransform frame(shortestArcQuat(btVector3(0, 1, 0), axis), anchor);
    const btTransform frameA = desc.actor0->bullet().getWorldTransform().inverse() * frame;
    const btTransform frameB = desc.actor1->bullet().getWorldTransform().inverse() * frame;
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(desc.actor0->bullet(), desc.actor1->bullet(), frameA,
                                                                  frameB, RO_XYZ);
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    joint->setAngularLowerLimit(btVector3(-desc.swingLimit, desc.twistLow, -desc.swingLimit));
    joint->setAngularUpperLimit(btVector3(desc.swingLimit, desc.twistHigh, desc.swingLimit));
    // The springs pull per unit of the bodies' rotational inertia (an angular acceleration per radian away
    // from rest, and per radian a second): light links such as the rope's hang and swing under their weight
    // instead of standing stiff on end, and the spring stays far below what the fixed step can carry.
    const float inertia = SprungInertia(desc);
    for (int i = 3; i < 6; ++i)
    {
        joint->enableSpring(i, desc.spring > 0 && inertia > 0.0f);
        joint->setStiffness(i, desc.spring * inertia);
        joint->setDamping(i, desc.damper * inertia);
        joint->setEquilibriumPoint(i, 0);
    }
    return joint;
}
} // namespace

PxJoint::PxJoint(const PxJointDesc& desc) : desc_(desc)
{
    if (!desc.actor0)
        throw PhysicsError("a joint needs its first actor");
    if (desc.limited)
    {
        constraint_ = LimitedJoint(desc);
        return;
    }
    const btVector3 anchor = PhysicsMapping::Vector(desc.globalAnchor);
    if (desc.actor1)
        constraint_ = std::make_unique<btPoint2PointConstraint>(
            desc.actor0->bullet(), desc.actor1->bullet(), Local(*desc.actor0, anchor), Local(*desc.actor1, anchor));
    else
        constraint_ = std::make_unique<btPoint2PointConstraint>(desc.actor0->bullet(), Local(*desc.actor0, anchor));
}

PxJoint::~PxJoint() = default;

/*
 * Converts between the design's vectors, quaternions and planes and Bullet's, and switches a rigid
 * body between dynamic and kinematic. MakeKinematic returns the mass and inertia it removes, which
 * MakeDynamic later puts back.
 */
#include "physics/layer/PhysicsMapping.h"

#include "physics/layer/PhysicsError.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

PhysicsMapping::Plane PhysicsMapping::PlaneFromDesign(const Real3& normal, float distance)
{
    const btVector3 n = Vector(normal);
    const btScalar length = n.length();
    // The negated comparison also rejects a NaN length. Normal (0,0,2) with distance 6 becomes
    // unit normal (0,0,1) with constant 3, the same plane z = 3.
    if (!(length > SIMD_EPSILON) || !std::isfinite(length) || !std::isfinite(distance))
        throw PhysicsError("a plane needs a finite, non-zero normal");
    return Plane{n / length, distance / length};
}

btQuaternion PhysicsMapping::Orientation(const Real4& q)
{
    // Fields are read by name into Bullet's x, y, z, w order; FromBullet passes w first to Real4's
    // constructor.
    btQuaternion b(q.x, q.y, q.z, q.w);
    const btScalar length = b.length();
    if (!(length > SIMD_EPSILON) || !std::isfinite(length))
        return btQuaternion::getIdentity();
    return b / length;
}

Real4 PhysicsMapping::FromBullet(const btQuaternion& q)
{
    return Real4(q.w(), q.x(), q.y(), q.z());
}

PhysicsMapping::DynamicState PhysicsMapping::MakeKinematic(btRigidBody& body)
{
    DynamicState state;
    // An already kinematic body has mass 0, so it returns the zero state instead of reading its
    // mass.
    if (body.isKinematicObject())
        return state;
    const btScalar inverse = body.getInvMass();
    // Bullet stores inverses; a zero inverse mass or inertia axis is recorded as 0.
    state.mass = inverse > 0 ? 1 / inverse : 0;
    const btVector3 inv = body.getInvInertiaDiagLocal();
    state.inertia =
        btVector3(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setActivationState(DISABLE_DEACTIVATION);
    return state;
}

void PhysicsMapping::MakeDynamic(btRigidBody& body, const DynamicState& state)
{
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(state.mass, state.inertia);
    // setMassProps sets only the local inverse inertia; updateInertiaTensor rebuilds the
    // world-space tensor from the current orientation.
    body.updateInertiaTensor();
    // A plain setActivationState leaves DISABLE_DEACTIVATION in place, so the state is forced back
    // to active.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
}

float PhysicsMapping::Friction(float /*staticFriction*/, float dynamicFriction)
{
    return dynamicFriction;
}

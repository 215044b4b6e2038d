/*
 * Builds one Bullet rigid body from an actor description and keeps it in step with the design's
 * actor calls. Several shapes, or one offset from the body origin, are placed under a compound
 * shape. Setters drop non-finite or out-of-range input, and KeepSound rolls a blown-up body back
 * to its last sound pose. Flag changes end in Reinsert, which re-adds the body to the scene's
 * world with the right filter. The kinematic flag moves the mass and inertia into kinematicSaved_
 * and back.
 */
#include "physics/layer/PxActor.h"

#include "physics/layer/PhysicsError.h"
#include "physics/layer/PxScene.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>

PxActor::PxActor(PxScene& scene, const PxActorDesc& desc)
    : scene_(scene), name_(desc.name), dynamic_(desc.dynamic), mass_(desc.mass)
{
    if (desc.shapes.empty())
        throw PhysicsError("an actor needs at least one shape");
    // NaN fails mass < 0, so isfinite is checked first.
    if (!std::isfinite(desc.mass) || desc.mass < 0.0f)
        throw PhysicsError("an actor's mass must be 0 or more");
    for (const PxShapeDesc& shape : desc.shapes)
    {
        if (dynamic_ && shape.type == PxShapeType::Plane)
            throw PhysicsError("a plane belongs to a static actor");
        shapes_.push_back(std::make_unique<PxShape>(*this, shape));
    }
    btCollisionShape* collision = &shapes_.front()->bullet();
    const PxShapeDesc& first = desc.shapes.front();
    // Any non-zero offset, however small, forces the compound path, because a single shape given
    // directly is centred on the body origin.
    const bool offset = first.localPosition.x != 0 || first.localPosition.y != 0 || first.localPosition.z != 0;
    if (shapes_.size() > 1 || offset)
    {
        compound_ = std::make_unique<btCompoundShape>();
        for (std::size_t i = 0; i < shapes_.size(); ++i)
        {
            const btTransform local(btQuaternion::getIdentity(), PhysicsMapping::Vector(desc.shapes[i].localPosition));
            compound_->addChildShape(local, &shapes_[i]->bullet());
        }
        collision = compound_.get();
    }
    // Bullet treats mass 0 as immovable. A static actor gets 0 here, while mass_ keeps the
    // described value.
    const btScalar mass = dynamic_ ? mass_ : 0;
    btVector3 inertia(0, 0, 0);
    if (mass > 0)
        collision->calculateLocalInertia(mass, inertia);
    // No motion state is passed, so the pose methods read and write the body's world transform
    // directly.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, collision, inertia);
    info.m_startWorldTransform =
        btTransform(PhysicsMapping::Orientation(desc.orientation), PhysicsMapping::Vector(desc.position));
    info.m_angularDamping = PhysicsMapping::kAngularDamping;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    // A described position that is not sound makes the rollback pose start at the origin.
    lastSoundPosition_ = PhysicsMapping::IsSound(desc.position) ? desc.position : Real3();
    lastSoundOrientation_ = PhysicsMapping::FromBullet(PhysicsMapping::Orientation(desc.orientation));
    if (dynamic_)
    {
        // Fast throws against the thin proxy parts: sweep the body's core.
        btVector3 centre;
        btScalar radius = 0;
        collision->getBoundingSphere(centre, radius);
        // With bounding radius 2, continuous collision starts once the body moves more than 1 in a
        // step, sweeping a sphere of radius 0.8.
        body_->setCcdMotionThreshold(radius * btScalar(0.5));
        body_->setCcdSweptSphereRadius(radius * btScalar(0.4));
        if (mass_ <= 0.0f)
        {
            // A dynamic actor without mass can only be moved by hand.
            kinematicSaved_ = PhysicsMapping::MakeKinematic(*body_);
            // The flag is set directly rather than through raiseBodyFlag, which would call
            // Reinsert and add the body to the world.
            bodyFlags_ |= NX_BF_KINEMATIC;
        }
    }
}

PxActor::~PxActor() = default;

Real3 PxActor::getMassSpaceInertiaTensor() const
{
    if (!dynamic_)
        return Real3(0.0f, 0.0f, 0.0f);
    // While kinematic, the body's own mass properties are zero, so the saved inertia is reported.
    if (readBodyFlag(NX_BF_KINEMATIC))
        return PhysicsMapping::FromBullet(kinematicSaved_.inertia);
    const btVector3 inverse = body_->getInvInertiaDiagLocal();
    auto invert = [](btScalar v) { return v > 0 ? 1 / v : btScalar(0); };
    return Real3(invert(inverse.x()), invert(inverse.y()), invert(inverse.z()));
}

void PxActor::setLinearDamping(float damping)
{
    body_->setDamping(std::max(0.0f, damping), body_->getAngularDamping());
}

void PxActor::setAngularDamping(float damping)
{
    body_->setDamping(body_->getLinearDamping(), std::max(0.0f, damping));
}

float PxActor::getMass() const
{
    return dynamic_ ? mass_ : 0.0f;
}

void PxActor::UpdatePose()
{
    // Copying the pose into the interpolation transform keeps Bullet from interpolating from the
    // old pose after a direct move.
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    if (dynamic_ && !readBodyFlag(NX_BF_KINEMATIC))
        body_->activate(true);
    // The broadphase keeps a cached box for each body; without this update a moved body would be
    // paired as if it were still in its old place.
    if (inWorld_)
        scene_.bulletWorld().updateSingleAabb(body_.get());
}

// Numbers that are not finite never reach the engine: one such value spreads through every body it touches.
void PxActor::setGlobalPosition(const Real3& position)
{
    if (!PhysicsMapping::IsSound(position))
        return;
    body_->getWorldTransform().setOrigin(PhysicsMapping::Vector(position));
    UpdatePose();
}

Real3 PxActor::getGlobalPosition() const
{
    return PhysicsMapping::FromBullet(body_->getWorldTransform().getOrigin());
}

void PxActor::setGlobalOrientationQuat(const Real4& orientation)
{
    if (!PhysicsMapping::IsFinite(orientation))
        return;
    body_->getWorldTransform().setRotation(PhysicsMapping::Orientation(orientation));
    UpdatePose();
}

Real4 PxActor::getGlobalOrientationQuat() const
{
    return PhysicsMapping::FromBullet(body_->getWorldTransform().getRotation());
}

void PxActor::raiseBodyFlag(PxBodyFlag flag)
{
    // Raising a flag that is already up does nothing, so MakeKinematic never writes the zero mass
    // of a kinematic body over the saved state.
    if (!dynamic_ || readBodyFlag(flag))
        return;
    if (flag == NX_BF_KINEMATIC)
        kinematicSaved_ = PhysicsMapping::MakeKinematic(*body_);
    bodyFlags_ |= flag;
    // Bullet chooses a body's default collision group when it is added, from whether it is static
    // or kinematic, so the body is added again.
    Reinsert();
}

void PxActor::clearBodyFlag(PxBodyFlag flag)
{
    if (!dynamic_ || !readBodyFlag(flag))
        return;
    // A body that never had a mass cannot fall: it stays kinematic.
    if (flag == NX_BF_KINEMATIC && kinematicSaved_.mass <= 0)
        return;
    bodyFlags_ &= ~static_cast<unsigned>(flag);
    if (flag == NX_BF_KINEMATIC)
        PhysicsMapping::MakeDynamic(*body_, kinematicSaved_);
    Reinsert();
}

bool PxActor::readBodyFlag(PxBodyFlag flag) const
{
    return (bodyFlags_ & flag) != 0;
}

void PxActor::raiseActorFlag(PxActorFlag flag)
{
    if (readActorFlag(flag))
        return;
    actorFlags_ |= flag;
    Reinsert();
}

void PxActor::clearActorFlag(PxActorFlag flag)
{
    if (!readActorFlag(flag))
        return;
    actorFlags_ &= ~static_cast<unsigned>(flag);
    Reinsert();
}

bool PxActor::readActorFlag(PxActorFlag flag) const
{
    return (actorFlags_ & flag) != 0;
}

void PxActor::setLinearVelocity(const Real3& velocity)
{
    // Kinematic bodies move only where they are put, so velocities are ignored. Activation wakes a
    // sleeping body so the new velocity is integrated.
    if (!dynamic_ || readBodyFlag(NX_BF_KINEMATIC) || !PhysicsMapping::IsSoundVelocity(velocity))
        return;
    body_->setLinearVelocity(PhysicsMapping::Vector(velocity));
    body_->activate(true);
}

Real3 PxActor::getLinearVelocity() const
{
    return PhysicsMapping::FromBullet(body_->getLinearVelocity());
}

void PxActor::setAngularVelocity(const Real3& velocity)
{
    if (!dynamic_ || readBodyFlag(NX_BF_KINEMATIC) || !PhysicsMapping::IsSoundVelocity(velocity))
        return;
    body_->setAngularVelocity(PhysicsMapping::Vector(velocity));
    body_->activate(true);
}

Real3 PxActor::getAngularVelocity() const
{
    return PhysicsMapping::FromBullet(body_->getAngularVelocity());
}

void PxActor::addForce(const Real3& force, PxForceMode mode, bool wakeUp)
{
    if (!dynamic_ || readBodyFlag(NX_BF_KINEMATIC) || !PhysicsMapping::IsSound(force))
        return;
    const btVector3 f = PhysicsMapping::Vector(force);
    // A force accumulates until the next step; an impulse changes velocity now, scaled by inverse
    // mass; a velocity change ignores mass. An impulse of (10,0,0) on mass 2 adds 5 to x, while a
    // velocity change adds 10.
    switch (mode)
    {
    case NX_FORCE:
        body_->applyCentralForce(f);
        break;
    case NX_IMPULSE:
        body_->applyCentralImpulse(f);
        break;
    case NX_VELOCITY_CHANGE:
        body_->setLinearVelocity(body_->getLinearVelocity() + f);
        break;
    }
    if (wakeUp)
        body_->activate(true);
}

// Returns true after recording the pose when position, orientation and both velocities are sound.
// Otherwise it restores the last sound pose, stops the body and returns false.
bool PxActor::KeepSound()
{
    const btTransform& pose = body_->getWorldTransform();
    const btQuaternion q = pose.getRotation();
    const bool sound = PhysicsMapping::IsSound(pose.getOrigin()) &&
                       PhysicsMapping::IsFinite(Real4(q.w(), q.x(), q.y(), q.z())) &&
                       PhysicsMapping::IsSoundVelocity(body_->getLinearVelocity()) &&
                       PhysicsMapping::IsSoundVelocity(body_->getAngularVelocity());
    if (sound)
    {
        lastSoundPosition_ = PhysicsMapping::FromBullet(pose.getOrigin());
        lastSoundOrientation_ = PhysicsMapping::FromBullet(q);
        return true;
    }
    btTransform back(PhysicsMapping::Orientation(lastSoundOrientation_), PhysicsMapping::Vector(lastSoundPosition_));
    body_->setWorldTransform(back);
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Accumulated forces are cleared so none is applied to the restored body in the next step.
    body_->clearForces();
    UpdatePose();
    return false;
}

void PxActor::OnShapeChanged()
{
    // The compound caches a bounding box over its children, so it is recalculated before the
    // inertia and the broadphase box are updated.
    if (compound_)
        compound_->recalculateLocalAabb();
    // A kinematic body gets the new inertia only in kinematicSaved_, so it takes effect when
    // MakeDynamic restores it.
    if (dynamic_ && mass_ > 0.0f)
    {
        btVector3 inertia(0, 0, 0);
        body_->getCollisionShape()->calculateLocalInertia(mass_, inertia);
        if (readBodyFlag(NX_BF_KINEMATIC))
            kinematicSaved_.inertia = inertia;
        else
            body_->setMassProps(mass_, inertia);
    }
    if (inWorld_)
        scene_.bulletWorld().updateSingleAabb(body_.get());
}

void PxActor::ApplyMaterial(float friction, float restitution)
{
    body_->setFriction(friction);
    body_->setRestitution(restitution);
}

// Removing and adding again is how a changed filter or kinematic state reaches the world; a body
// not yet in the world is only added.
void PxActor::Reinsert()
{
    btSoftRigidDynamicsWorld& world = scene_.bulletWorld();
    if (inWorld_)
        world.removeRigidBody(body_.get());
    if (readActorFlag(NX_AF_DISABLE_COLLISION))
        world.addRigidBody(body_.get(), 0, 0); // moves on, meets nothing
    else
        world.addRigidBody(body_.get());
    inWorld_ = true;
}

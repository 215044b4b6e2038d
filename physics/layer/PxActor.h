#pragma once
#include "physics/layer/PhysicsMapping.h"
#include "physics/layer/PxActorDesc.h"
#include "physics/layer/PxShape.h"
#include "physics/layer/PxUserRecords.h"

#include <memory>
#include <string>
#include <vector>

class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class PxScene;

/// Flags of a dynamic actor's body.
enum PxBodyFlag : unsigned
{
    NX_BF_KINEMATIC = 1u << 0,
};

/// Flags of any actor.
enum PxActorFlag : unsigned
{
    NX_AF_DISABLE_COLLISION = 1u << 0,
};

/// How addForce's value is taken.
enum PxForceMode
{
    NX_FORCE,
    NX_IMPULSE,
    NX_VELOCITY_CHANGE,
};

/// One rigid actor of a scene: its shapes, its pose, its name and records. Owned by its scene; actors
/// are made and released only through PxScene.
class PxActor
{
public:
    /// scene owns the actor and outlives it.
    PxActor(PxScene& scene, const PxActorDesc& desc);
    ~PxActor();
    PxActor(const PxActor&) = delete;
    PxActor& operator=(const PxActor&) = delete;

    PxScene& getScene() const { return scene_; }
    /// The layer keeps its own copy of the name.
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    bool isDynamic() const { return dynamic_; }
    /// The mass the body has when dynamic (also while it is kinematic).
    float getMass() const;
    /// The body's rotational inertia about its principal axes when dynamic (also while it is kinematic);
    /// zero for a static actor.
    Real3 getMassSpaceInertiaTensor() const;
    /// The share of its speed a moving body loses each second (drag); 0 for none.
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);

    void setGlobalPosition(const Real3& position);
    Real3 getGlobalPosition() const;
    /// The orientation is normalised first.
    void setGlobalOrientationQuat(const Real4& orientation);
    Real4 getGlobalOrientationQuat() const;

    void raiseBodyFlag(PxBodyFlag flag);
    void clearBodyFlag(PxBodyFlag flag);
    bool readBodyFlag(PxBodyFlag flag) const;
    void raiseActorFlag(PxActorFlag flag);
    void clearActorFlag(PxActorFlag flag);
    bool readActorFlag(PxActorFlag flag) const;

    /// Velocities and forces reach dynamic, non-kinematic bodies only.
    void setLinearVelocity(const Real3& velocity);
    Real3 getLinearVelocity() const;
    void setAngularVelocity(const Real3& velocity);
    Real3 getAngularVelocity() const;
    void addForce(const Real3& force, PxForceMode mode = NX_FORCE, bool wakeUp = true);

    const std::vector<std::unique_ptr<PxShape>>& getShapes() const { return shapes_; }

    /// Foreign user data: the layer never reads, writes or frees it.
    void* userData = nullptr;
    /// The layer's own record of the actor (a rope node's, for one), freed with the actor.
    ActorRecord* getRecord() const { return record_.get(); }
    void setRecord(std::unique_ptr<ActorRecord> record) { record_ = std::move(record); }

    btRigidBody& bullet() const { return *body_; }
    /// A shape's size or material changed: mass properties and surface follow.
    void OnShapeChanged();
    void ApplyMaterial(float friction, float restitution);
    /// Whether the body takes part in the world's collisions now.
    bool IsInWorld() const { return inWorld_; }

    /// After a step: true when the body's pose and velocities are sound (they are then remembered);
    /// otherwise the body is put back at the last sound pose, at rest, and false is returned.
    bool KeepSound();

private:
    void Reinsert();
    void UpdatePose();

    PxScene& scene_;
    std::string name_;
    bool dynamic_;
    float mass_;
    unsigned bodyFlags_ = 0;
    unsigned actorFlags_ = 0;
    bool inWorld_ = false;
    PhysicsMapping::DynamicState kinematicSaved_;
    std::vector<std::unique_ptr<PxShape>> shapes_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<ActorRecord> record_;
    Real3 lastSoundPosition_;
    Real4 lastSoundOrientation_;

    friend class PxScene;
};

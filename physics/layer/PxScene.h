#pragma once
#include "physics/layer/PxActor.h"
#include "physics/layer/PxContactReport.h"
#include "physics/layer/PxJoint.h"
#include "physics/layer/PxMaterial.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
class btSoftBody;
class btSoftBodyRigidBodyCollisionConfiguration;
class btSoftRigidDynamicsWorld;
struct btSoftBodyWorldInfo;

struct PxSceneDesc
{
    Real3 gravity{0.0f, -9.81f, 0.0f};
    std::string name;
};

/// One simulated scene: its actors, materials, joints and soft bodies in one Bullet soft-rigid world, its
/// pair notifications and its contact report.
class PxScene
{
public:
    /// Contact records (and pair algorithms) kept ready in the engine's pools; more come from the heap.
    static constexpr int kContactPoolSize = 256;

    explicit PxScene(const PxSceneDesc& desc);
    ~PxScene();
    PxScene(const PxScene&) = delete;
    PxScene& operator=(const PxScene&) = delete;

    const std::string& getName() const { return name_; }
    void setGravity(const Real3& gravity);
    Real3 getGravity() const;

    /// Material 0 always exists; others are made on demand.
    PxMaterial& getMaterialFromIndex(int index);
    int getMaterialCount() const { return static_cast<int>(materials_.size()); }

    /// Throws PhysicsError for an invalid description.
    PxActor* createActor(const PxActorDesc& desc);
    /// Frees the actor with its records, its pair flags and the joints that use it.
    void releaseActor(PxActor* actor);
    /// In creation order.
    const std::vector<std::unique_ptr<PxActor>>& getActors() const { return actors_; }
    PxActor* findActor(const std::string& name) const;

    void setActorPairFlags(PxActor& a, PxActor& b, unsigned flags);
    unsigned getActorPairFlags(PxActor& a, PxActor& b) const;
    /// Not owned; must outlive the scene or be replaced first.
    void setUserContactReport(PxContactReport* report) { report_ = report; }
    PxContactReport* getUserContactReport() const { return report_; }

    /// Advances the world by dt seconds (fixed internal steps), then reports the start-touch pairs. A body or
    /// soft body that the step left with a coordinate or velocity that is not a finite number (or flung far
    /// out of the world) is put back where the last sound step left it, at rest (see takeRepairs).
    void simulate(float dt);
    /// What simulate put back since the last call, one line per body; empties the list.
    std::vector<std::string> takeRepairs();
    /// Contacts Bullet holds between the two actors now.
    unsigned getContactCount(const PxActor& a, const PxActor& b) const;

    PxJoint* createJoint(const PxJointDesc& desc);
    void releaseJoint(PxJoint* joint);

    /// Soft bodies (rope, cloth) live in the same world; the scene owns those handed to it.
    btSoftBody* addSoftBody(std::unique_ptr<btSoftBody> body);
    void releaseSoftBody(btSoftBody* body);
    btSoftBodyWorldInfo& softBodyWorldInfo() const { return *softInfo_; }

    btSoftRigidDynamicsWorld& bulletWorld() const { return *world_; }
    /// Material index's values reach every actor using it.
    void ApplyMaterial(int index);

private:
    using Pair = std::pair<const PxActor*, const PxActor*>;
    static Pair Key(const PxActor& a, const PxActor& b);
    std::map<Pair, unsigned> CountContacts() const;
    void ApplyMaterialTo(PxActor& actor);
    void KeepBodiesSound();
    /// True when the soft body is sound (its points are then remembered); otherwise it is put back.
    bool KeepSound(btSoftBody& body, std::vector<btVector3>& lastSound);

    std::string name_;
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btSoftRigidDynamicsWorld> world_;
    std::unique_ptr<btSoftBodyWorldInfo> softInfo_;
    std::vector<std::unique_ptr<PxMaterial>> materials_;
    std::vector<std::unique_ptr<PxActor>> actors_;
    std::vector<std::unique_ptr<PxJoint>> joints_;
    std::vector<std::unique_ptr<btSoftBody>> softBodies_;
    /// Index-aligned with softBodies_: each one's points after the last sound step.
    std::vector<std::vector<btVector3>> softSound_;
    std::vector<std::string> repairs_;
    struct PairState
    {
        unsigned flags = 0;
        unsigned lastCount = 0;
        PxActor* a = nullptr;
        PxActor* b = nullptr;
    };
    std::map<Pair, PairState> pairs_;
    PxContactReport* report_ = nullptr;
};

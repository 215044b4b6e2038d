/*
 * Builds one Bullet soft-rigid world and owns everything placed in it: materials, actors, joints
 * and soft bodies, each held by unique_ptr and added to or removed from the world as it is created
 * or released. simulate steps the world, then KeepBodiesSound rolls back any body left with
 * unsound values and logs a line for takeRepairs, then the watched pairs' fresh contact counts
 * decide which start-touch reports go out. Pair keys are pointer-ordered so (a, b) and (b, a)
 * share one entry. Material changes come back in through ApplyMaterial, which reapplies a material
 * to the actors whose first shape uses it.
 */
#include "physics/layer/PxScene.h"

#include "physics/layer/PhysicsError.h"
#include "physics/layer/PhysicsMapping.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>

PxScene::PxScene(const PxSceneDesc& desc) : name_(desc.name)
{
    // The engine keeps ready-made contact records in pools, 4096 of each by default: several megabytes written
    // while the pet starts. A toy scene has a few dozen contacts at a time, and past its pool the engine takes
    // memory from the heap, so smaller pools change nothing but the start.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    configuration_ = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btSoftRigidDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        configuration_.get());
    // The soft-body world info shares the world's broadphase and dispatcher, so soft bodies made
    // with it collide in the same world as the actors.
    softInfo_ = std::make_unique<btSoftBodyWorldInfo>();
    softInfo_->m_broadphase = broadphase_.get();
    softInfo_->m_dispatcher = dispatcher_.get();
    softInfo_->m_sparsesdf.Initialize();
    // Material 0 is made here, so a default material exists before any actor asks for one.
    materials_.push_back(std::make_unique<PxMaterial>(*this, 0));
    setGravity(desc.gravity);
}

// Joints come out of the world first, then soft bodies, then rigid bodies, each before its owning
// vector is cleared; only actors whose body is in the world now are removed from it.
PxScene::~PxScene()
{
    for (auto& joint : joints_)
        world_->removeConstraint(&joint->bullet());
    joints_.clear();
    for (auto& body : softBodies_)
        world_->removeSoftBody(body.get());
    softBodies_.clear();
    for (auto& actor : actors_)
        if (actor->inWorld_)
            world_->removeRigidBody(actor->body_.get());
    actors_.clear();
}

void PxScene::setGravity(const Real3& gravity)
{
    const btVector3 g = PhysicsMapping::Vector(gravity);
    world_->setGravity(g);
    // Soft bodies read gravity from their world info, so it is set there as well as on the world.
    softInfo_->m_gravity = g;
}

Real3 PxScene::getGravity() const
{
    return PhysicsMapping::FromBullet(world_->getGravity());
}

PxMaterial& PxScene::getMaterialFromIndex(int index)
{
    // Indices run from 0 to 1024; a higher index than exists creates every missing material in
    // between, so asking for 5 on a scene holding only material 0 makes materials 1 through 5 with
    // default values.
    if (index < 0 || index > 1024)
        throw PhysicsError("material index out of range");
    while (static_cast<int>(materials_.size()) <= index)
        materials_.push_back(std::make_unique<PxMaterial>(*this, static_cast<int>(materials_.size())));
    return *materials_[static_cast<std::size_t>(index)];
}

PxActor* PxScene::createActor(const PxActorDesc& desc)
{
    // Touching each shape's material index makes sure the material exists, or throws for a bad
    // index, before the actor is built, so ApplyMaterialTo can index materials_ directly.
    for (const PxShapeDesc& shape : desc.shapes)
        getMaterialFromIndex(shape.materialIndex);
    auto actor = std::make_unique<PxActor>(*this, desc);
    PxActor* raw = actor.get();
    // Surface values are set before Reinsert puts the body into the world.
    ApplyMaterialTo(*raw);
    actors_.push_back(std::move(actor));
    raw->Reinsert();
    return raw;
}

void PxScene::releaseActor(PxActor* actor)
{
    auto it = std::find_if(actors_.begin(), actors_.end(), [actor](const auto& a) { return a.get() == actor; });
    if (it == actors_.end())
        return;
    // Joints using the actor are removed from the world and freed before the actor, since their
    // constraints refer to its body.
    for (auto j = joints_.begin(); j != joints_.end();)
    {
        if ((*j)->getActor0() == actor || (*j)->getActor1() == actor)
        {
            world_->removeConstraint(&(*j)->bullet());
            j = joints_.erase(j);
        }
        else
            ++j;
    }
    // Pair entries naming the actor are dropped, so no later step reports a freed actor.
    for (auto p = pairs_.begin(); p != pairs_.end();)
        p = (p->second.a == actor || p->second.b == actor) ? pairs_.erase(p) : std::next(p);
    if (actor->inWorld_)
        world_->removeRigidBody(actor->body_.get());
    actors_.erase(it);
}

PxActor* PxScene::findActor(const std::string& name) const
{
    for (const auto& actor : actors_)
        if (actor->getName() == name)
            return actor.get();
    return nullptr;
}

PxScene::Pair PxScene::Key(const PxActor& a, const PxActor& b)
{
    // std::less gives a total order even for unrelated pointers, so Key(a, b) equals Key(b, a).
    return std::less<const PxActor*>()(&a, &b) ? Pair(&a, &b) : Pair(&b, &a);
}

void PxScene::setActorPairFlags(PxActor& a, PxActor& b, unsigned flags)
{
    if (&a.getScene() != this || &b.getScene() != this)
        throw PhysicsError("pair flags for an actor of another scene");
    // operator[] creates a missing entry; lastCount starts at the contacts held now, so the next
    // step compares against the present state rather than zero.
    PairState& state = pairs_[Key(a, b)];
    state.flags = flags;
    state.a = &a;
    state.b = &b;
    state.lastCount = getContactCount(a, b);
}

unsigned PxScene::getActorPairFlags(PxActor& a, PxActor& b) const
{
    auto it = pairs_.find(Key(a, b));
    return it == pairs_.end() ? 0 : it->second.flags;
}

// Sums contact points per actor pair over all the dispatcher's manifolds; two manifolds between
// the same pair holding 2 and 3 points add up to 5 under one key.
std::map<PxScene::Pair, unsigned> PxScene::CountContacts() const
{
    std::map<Pair, unsigned> counts;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const auto* a = static_cast<const PxActor*>(m->getBody0()->getUserPointer());
        const auto* b = static_cast<const PxActor*>(m->getBody1()->getUserPointer());
        // Manifolds with no contacts, or whose objects carry no actor in their user pointer, are
        // skipped.
        if (!a || !b || m->getNumContacts() == 0)
            continue;
        if (m->getBody0()->getInternalType() != btCollisionObject::CO_RIGID_BODY ||
            m->getBody1()->getInternalType() != btCollisionObject::CO_RIGID_BODY)
            continue; // soft bodies carry no actor
        counts[Key(*a, *b)] += static_cast<unsigned>(m->getNumContacts());
    }
    return counts;
}

// Rescans every manifold on each call, so asking for many pairs repeats the full scan.
unsigned PxScene::getContactCount(const PxActor& a, const PxActor& b) const
{
    const auto counts = CountContacts();
    auto it = counts.find(Key(a, b));
    return it == counts.end() ? 0 : it->second;
}

void PxScene::simulate(float dt)
{
    // A zero, negative, NaN or infinite dt leaves the world untouched; NaN fails dt > 0 and is
    // caught by the first test.
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    // Bullet runs at most kMaxSubSteps fixed steps of kFixedStep and interpolates the remainder.
    world_->stepSimulation(dt, PhysicsMapping::kMaxSubSteps, PhysicsMapping::kFixedStep);
    KeepBodiesSound();
    // Repairs run on every step, even when no pair is watched.
    if (pairs_.empty())
        return;
    const auto counts = CountContacts();
    // Reports run after the counts are taken, so a report may change the pairs safely.
    std::vector<PxContactPair> started;
    for (auto& [key, state] : pairs_)
    {
        auto it = counts.find(key);
        const unsigned now = it == counts.end() ? 0 : it->second;
        if ((state.flags & NX_NOTIFY_ON_START_TOUCH) && PhysicsMapping::IsStartTouch(state.lastCount, now))
        {
            PxContactPair pair;
            pair.actors[0] = state.a;
            pair.actors[1] = state.b;
            pair.contactCount = now;
            started.push_back(pair);
        }
        // lastCount is refreshed for every pair, reported or not, so each step compares against
        // the one before.
        state.lastCount = now;
    }
    // Without a report, start touches are still found and lastCount still updated, but nothing is
    // delivered.
    if (report_)
        for (PxContactPair& pair : started)
            report_->onContactNotify(pair, NX_NOTIFY_ON_START_TOUCH);
}

std::vector<std::string> PxScene::takeRepairs()
{
    std::vector<std::string> out;
    // Swapping hands the list to the caller and leaves repairs_ empty without copying.
    out.swap(repairs_);
    return out;
}

void PxScene::KeepBodiesSound()
{
    // Only dynamic actors are checked; an unnamed body is logged as (unnamed).
    for (auto& actor : actors_)
        if (actor->isDynamic() && !actor->KeepSound())
            repairs_.push_back("the body " + (actor->getName().empty() ? std::string("(unnamed)") : actor->getName()) +
                               " left the world; put back at rest");
    // Soft bodies are logged by their index in softBodies_, which shifts when an earlier one is
    // released.
    for (std::size_t i = 0; i < softBodies_.size(); ++i)
        if (!KeepSound(*softBodies_[i], softSound_[i]))
            repairs_.push_back("soft body " + std::to_string(i) + " left the world; put back at rest");
}

bool PxScene::KeepSound(btSoftBody& body, std::vector<btVector3>& lastSound)
{
    const int n = body.m_nodes.size();
    // A node count that no longer matches the remembered points counts as unsound.
    bool sound = static_cast<int>(lastSound.size()) == n;
    for (int i = 0; i < n && sound; ++i)
        sound = PhysicsMapping::IsSound(body.m_nodes[i].m_x) && PhysicsMapping::IsSoundVelocity(body.m_nodes[i].m_v);
    if (sound)
    {
        for (int i = 0; i < n; ++i)
            lastSound[static_cast<std::size_t>(i)] = body.m_nodes[i].m_x;
        return true;
    }
    // Only as many nodes as both arrays hold are restored: each gets its remembered point as both
    // current and previous position, with zero velocity and force.
    for (int i = 0; i < n && i < static_cast<int>(lastSound.size()); ++i)
    {
        btSoftBody::Node& node = body.m_nodes[i];
        node.m_x = node.m_q = lastSound[static_cast<std::size_t>(i)];
        node.m_v = node.m_f = btVector3(0, 0, 0);
    }
    // Normals and bounds are refreshed so collision sees the restored shape.
    body.updateNormals();
    body.updateBounds();
    return false;
}

PxJoint* PxScene::createJoint(const PxJointDesc& desc)
{
    auto joint = std::make_unique<PxJoint>(desc);
    // true turns off collisions between the two bodies the joint links.
    world_->addConstraint(&joint->bullet(), true);
    joints_.push_back(std::move(joint));
    return joints_.back().get();
}

void PxScene::releaseJoint(PxJoint* joint)
{
    auto it = std::find_if(joints_.begin(), joints_.end(), [joint](const auto& j) { return j.get() == joint; });
    if (it == joints_.end())
        return;
    world_->removeConstraint(&(*it)->bullet());
    joints_.erase(it);
}

btSoftBody* PxScene::addSoftBody(std::unique_ptr<btSoftBody> body)
{
    if (!body)
        return nullptr;
    world_->addSoftBody(body.get());
    // The starting node positions become the first sound state, so a body unsound after its first
    // step goes back to where it was added.
    std::vector<btVector3> points(static_cast<std::size_t>(body->m_nodes.size()));
    for (int i = 0; i < body->m_nodes.size(); ++i)
        points[static_cast<std::size_t>(i)] = body->m_nodes[i].m_x;
    softSound_.push_back(std::move(points));
    softBodies_.push_back(std::move(body));
    return softBodies_.back().get();
}

void PxScene::releaseSoftBody(btSoftBody* body)
{
    auto it = std::find_if(softBodies_.begin(), softBodies_.end(), [body](const auto& b) { return b.get() == body; });
    if (it == softBodies_.end())
        return;
    world_->removeSoftBody(body);
    // softSound_ is erased at the same index so it stays aligned with softBodies_.
    softSound_.erase(softSound_.begin() + (it - softBodies_.begin()));
    softBodies_.erase(it);
}

// The actor must have at least one shape; PhysicsMapping::Friction combines the static and dynamic
// friction into the one value the actor takes.
void PxScene::ApplyMaterialTo(PxActor& actor)
{
    // A body has one surface: that of its first shape's material.
    const PxMaterial& m = *materials_[static_cast<std::size_t>(actor.getShapes().front()->getMaterialIndex())];
    actor.ApplyMaterial(PhysicsMapping::Friction(m.getStaticFriction(), m.getDynamicFriction()), m.getRestitution());
}

void PxScene::ApplyMaterial(int index)
{
    // Only the first shape's material is matched; an actor whose other shapes alone use the index
    // is left unchanged.
    for (auto& actor : actors_)
        if (actor->getShapes().front()->getMaterialIndex() == index)
            ApplyMaterialTo(*actor);
}

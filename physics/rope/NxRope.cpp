/*
 * Builds the rope toy: a base body, a chain of capsule actors stacked upward from a start point
 * and joined by limited, sprung joints, one scene node per link, and a selection marker. Create
 * builds these and then numbers the rope-node records; Destroy tears them down again. The vectors
 * nodeActors_, nodeSceneNodes_ and joints_ share indices, and joint i links node i to node i+1.
 * Commands and drag callbacks act on the selected index: they switch nodes between kinematic and
 * dynamic, place the held node and wake the rest so the chain hangs from it.
 */
#include "physics/rope/NxRope.h"

#include "physics/OGRE3DRenderSystem.h"
#include "physics/RopeNodeSceneRecord.h"
#include "physics/layer/PxActor.h"
#include "physics/layer/PxJoint.h"
#include "physics/layer/PxScene.h"
#include "physics/layer/UserDataNumbering.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSphere.h>

#include <cstring>
#include <string>

namespace
{
constexpr float kPi = 3.1415927f;
// Twist may turn plus or minus 0.1π (18 degrees) about the joint axis.
constexpr float kTwistLimit = 0.1f * kPi;
// Swing is held within a cone of 0.3π (54 degrees).
constexpr float kSwingLimit = 0.3f * kPi;
constexpr float kSpring = 0.51f;
constexpr float kDamper = 0.4f;
constexpr const char* kNodeMesh = "sphere.2m.mesh";
constexpr const char* kMarkerMesh = "baseball.mesh";
constexpr const char* kBaseMesh = "football.mesh";
constexpr const char* kOwnedPrefix = "ropenode_";
const Ogre::Vector3 kNodeScale(0.041f, 0.1f, 0.041f);
const Real4 kTurnedOver(0.0f, 0.0f, 0.0f, 1.0f); // half a turn about z
constexpr float kNodeDrag = 0.6f;                // share of its speed a link loses each second

Real3 Add(const Real3& a, const Real3& b)
{
    return Real3(a.x + b.x, a.y + b.y, a.z + b.z);
}

// A capsule's volume is the cylinder πr²h plus its two end caps taken as one sphere, (4/3)πr³.
// With radius 0.06 and height 0.02 this is about 0.000226 + 0.000905 = 0.00113.
float CapsuleVolume(float radius, float height)
{
    return kPi * radius * radius * height + 4.0f / 3.0f * kPi * radius * radius * radius;
}

void Log(const std::string& text)
{
    // Logs only when a log manager exists, so the rope can be built without one.
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage(text);
}
} // namespace

const Real3 NxRope::kStart(0.0f, 0.0f, 5.0f);
const Real3 NxRope::kDefaultHoldPoint(1.5f, 0.6f, 0.0f);
const Real3 NxRope::kPresetPull(-2.1f, 0.51f, 0.0f);
const Real3 NxRope::kNudge(0.0f, 0.2f, 0.0f);

NxRope::NxRope(PxScene* scene_, OGRE3DRenderSystem* renderSystem_) : NxBody(scene_, renderSystem_, kBodyRope) {}

NxRope::~NxRope()
{
    Destroy();
}

void NxRope::Create(const std::string& /*meshName*/, const Real3& size)
{
    NxBody::Create(kBaseMesh, size);
    if (body)
    {
        if (Ogre::SceneNode* node = body->getSceneNode())
            node->setVisible(true, true);
        // The base body is kept out of collisions.
        if (PxActor* actor = body->getNxActor())
            actor->raiseActorFlag(NX_AF_DISABLE_COLLISION);
    }
    // Without a scene, only the base body is built.
    if (!scene)
        return;
    BuildRope(kStart, kHeight, kRadius, kNodeCount, kDensity);
    // Numbering must follow BuildRope, because it reads the node records that the build attached.
    UserDataNumbering::AddUserDataToActors(*scene);
    CreateSelectionMarker();
}

void NxRope::BuildRope(const Real3& start, float height, float radius, int count, float density)
{
    // With the defaults the spacing is 0.12 + 0.02 = 0.14, so node i's origin sits 0.14·i above
    // the start.
    const float spacing = 2 * radius + height;
    for (int i = 0; i < count; ++i)
    {
        const Real3 p = Add(start, Real3(0.0f, i * spacing, 0.0f));
        PxActor* actor = CreateNodeActor(p, height, radius, density);
        actor->setName("rope_" + std::to_string(i));
        nodeActors_.push_back(actor);
        auto record = std::make_unique<RopeNodeSceneRecord>();
        record->actor = actor;
        record->node = CreateNodeVisual(i);
        nodeSceneNodes_.push_back(record->node);
        actor->setRecord(std::move(record));
        // Nodes start kinematic, so the rope stands still until a command makes some of them
        // dynamic.
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
    }
    // There are count − 1 joints; the anchor at (i+1)·spacing is both the top of node i and the
    // base of node i+1, and the axis runs along the rope.
    for (int i = 0; i + 1 < count; ++i)
        joints_.push_back(CreateJoint(nodeActors_[i], nodeActors_[i + 1],
                                      Add(start, Real3(0.0f, (i + 1) * spacing, 0.0f)), Real3(0.0f, 1.0f, 0.0f)));
}

PxActor* NxRope::CreateNodeActor(const Real3& position, float height, float radius, float density)
{
    PxShapeDesc capsule = PxShapeDesc::Capsule(radius, height);
    // This lifts the capsule so its bottom touches the actor's origin: height/2 + radius = 0.07,
    // so the capsule spans 0 to 0.14, exactly one spacing.
    capsule.localPosition = Real3(0.0f, height * 0.5f + radius, 0.0f);
    PxActorDesc desc;
    desc.shapes.push_back(capsule);
    desc.position = position;
    // A density of 0 makes a static node.
    desc.dynamic = density != 0.0f;
    // Mass is density times volume, 0.1 × 0.00113 ≈ 0.000113 with the defaults.
    desc.mass = desc.dynamic ? density * CapsuleVolume(radius, height) : 0.0f;
    PxActor* actor = scene->createActor(desc);
    // The air slows the light links: a rope let go swings out and comes to rest hanging instead of writhing.
    actor->setLinearDamping(kNodeDrag);
    actor->setAngularDamping(kNodeDrag);
    return actor;
}

PxJoint* NxRope::CreateJoint(PxActor* a, PxActor* b, const Real3& anchor, const Real3& axis)
{
    PxJointDesc desc;
    desc.actor0 = a;
    desc.actor1 = b;
    desc.globalAnchor = anchor;
    desc.limited = true;
    desc.globalAxis = axis;
    desc.twistLow = -kTwistLimit;
    desc.twistHigh = kTwistLimit;
    desc.swingLimit = kSwingLimit;
    desc.spring = kSpring;
    desc.damper = kDamper;
    return scene->createJoint(desc);
}

Ogre::SceneNode* NxRope::CreateNodeVisual(int index)
{
    // Without a scene manager nodeSceneNodes_ holds nulls, which DestroyNode skips.
    if (!sceneManager_)
        return nullptr;
    const std::string suffix = std::to_string(index);
    // The "ropenode_" prefix is what OwnsActor looks for.
    Ogre::SceneNode* node = sceneManager_->getRootSceneNode()->createChildSceneNode(
        kOwnedPrefix + suffix, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    try
    {
        Ogre::Entity* entity = sceneManager_->createEntity("rope_" + suffix, kNodeMesh);
        // Neighbouring links alternate between two materials.
        entity->setMaterialName(index % 2 == 0 ? "Rope1" : "Rope2");
        node->attachObject(entity);
    }
    catch (const Ogre::Exception& e)
    {
        // The rope still works without its look; the node stays empty.
        Log("rope node without mesh: " + e.getDescription());
    }
    node->setScale(kNodeScale);
    return node;
}

void NxRope::CreateSelectionMarker()
{
    if (!sceneManager_)
        return;
    markerNode_ =
        sceneManager_->getRootSceneNode()->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    try
    {
        markerNode_->attachObject(sceneManager_->createEntity("RopeSelect", kMarkerMesh));
    }
    catch (const Ogre::Exception& e)
    {
        Log("rope marker without mesh: " + e.getDescription());
    }
    markerNode_->setVisible(true, true);
}

void NxRope::DestroyNode(Ogre::SceneNode* node)
{
    if (!node || !sceneManager_)
        return;
    // Each detach removes the first attached object, which is destroyed at once, until none are
    // left.
    while (node->numAttachedObjects() > 0)
    {
        Ogre::MovableObject* object = node->detachObject(static_cast<unsigned short>(0));
        sceneManager_->destroyMovableObject(object);
    }
    sceneManager_->destroySceneNode(node);
}

void NxRope::Destroy()
{
    // With everything already gone this returns at once, so a second call does nothing.
    if (!body && !markerNode_ && nodeActors_.empty())
        return;
    NxBody::Destroy();
    DestroyNode(markerNode_);
    markerNode_ = nullptr;
    // Node i's record goes with its actor; joint i before actor i, which it holds.
    for (std::size_t i = 0; i < nodeActors_.size(); ++i)
    {
        DestroyNode(i < nodeSceneNodes_.size() ? nodeSceneNodes_[i] : nullptr);
        if (scene)
        {
            if (i < joints_.size())
                scene->releaseJoint(joints_[i]);
            scene->releaseActor(nodeActors_[i]);
        }
    }
    nodeActors_.clear();
    nodeSceneNodes_.clear();
    joints_.clear();
    selected_ = -1;
}

void NxRope::SelectNode(int index)
{
    if (index >= 0 && index < GetNodeCount())
        selected_ = index;
}

void NxRope::SelectNextNode()
{
    // Wraps around: with 15 nodes, node 14 is followed by 0, and no selection (−1) also goes to 0.
    if (GetNodeCount() > 0)
        selected_ = (selected_ + 1) % GetNodeCount();
}

void NxRope::SetKinematic(int index, bool kinematic)
{
    if (index < 0 || index >= GetNodeCount())
        return;
    if (kinematic)
        nodeActors_[index]->raiseBodyFlag(NX_BF_KINEMATIC);
    else
        nodeActors_[index]->clearBodyFlag(NX_BF_KINEMATIC);
}

void NxRope::AllDynamicBut(int index)
{
    // An index of −1 matches no node, so AllDynamicBut(-1) frees every node.
    for (int i = 0; i < GetNodeCount(); ++i)
        if (i != index)
            SetKinematic(i, false);
}

void NxRope::Place(int index, const Real3& position)
{
    if (index < 0 || index >= GetNodeCount())
        return;
    nodeActors_[index]->setGlobalPosition(position);
    // The rope is built upward from node 0, and its joints bend only so far: held by that end as it was built,
    // the rope would stand on end above the hold and struggle against its limits. Turned over, the held end
    // lets the rope hang straight down from it.
    if (index == 0)
        nodeActors_[0]->setGlobalOrientationQuat(kTurnedOver);
    // Nodes that came to rest sleep, and a held node moved by hand does not wake what hangs from it: left
    // asleep, the rope would stay lying where it fell while its held end went along with the pet.
    for (PxActor* actor : nodeActors_)
        actor->addForce(Real3(), NX_FORCE, true);
}

void NxRope::Push(int index)
{
    if (index >= 0 && index < GetNodeCount())
        nodeActors_[index]->addForce(kNudge, NX_FORCE, true);
}

void NxRope::MoveSelectedTo(const Real3& target)
{
    // All other nodes are freed before the selected one is held; at either end only the one
    // existing neighbour is nudged.
    AllDynamicBut(selected_);
    if (selected_ > 0)
        Push(selected_ - 1);
    if (selected_ < GetNodeCount() - 1)
        Push(selected_ + 1);
    SetKinematic(selected_, true);
    Place(selected_, target);
}

void NxRope::Command(char mode, char key)
{
    // This is −1 for an empty rope, but the commands that use it need a selection, which an empty
    // rope cannot have.
    const int last = GetNodeCount() - 1;
    switch (static_cast<signed char>(key))
    {
    case 'N':
    case 'n':
        if (GetNodeCount() == 0)
            return;
        // 'N' holds node 0 at the hold point with the preset pull and lets the rest hang; Place
        // turns node 0 over.
        selected_ = 0;
        pullForce_ = kPresetPull;
        AllDynamicBut(0);
        SetKinematic(0, true);
        Place(0, holdPoint_);
        return;
    case 'E':
    case 'e':
    case 'F':
    case 'f':
    case 'H':
    case 'h':
        // With the 0.2 step, E lowers the hold point, F raises it and H moves it along +x; a
        // selected node follows at once.
        if (key == 'E' || key == 'e')
            holdPoint_.y -= kHoldStep;
        else if (key == 'F' || key == 'f')
            holdPoint_.y += kHoldStep;
        else
            holdPoint_.x += kHoldStep;
        if (HasSelection())
            MoveSelectedTo(holdPoint_);
        return;
    case 'J':
    case 'j':
        SelectNextNode();
        return;
    default:
        break;
    }
    // The remaining commands need a selected node.
    if (!HasSelection())
        return;
    switch (static_cast<signed char>(key))
    {
    case 'G':
    case 'g':
        AllDynamicBut(selected_);
        // Mode 'G' leaves the selected node dynamic while placing it; any other mode holds it.
        if (mode != 'G')
            SetKinematic(selected_, true);
        Place(selected_, holdPoint_);
        break;
    case 'C':
    case 'c':
        // 'C' frees every node but the last and hangs the rope from its last node. Place turns
        // over only node 0, so the last node keeps its orientation.
        for (int i = 0; i < last; ++i)
            SetKinematic(i, false);
        SetKinematic(last, true);
        Place(last, holdPoint_);
        break;
    case 'V':
    case 'v':
        // 'V' holds both ends: the last node at the hold point and node 0 two units lower and four
        // further along z, so the links between them sag.
        for (int i = 1; i < last; ++i)
            SetKinematic(i, false);
        SetKinematic(last, true);
        Place(last, holdPoint_);
        SetKinematic(0, true);
        Place(0, Real3(holdPoint_.x, holdPoint_.y - 2, holdPoint_.z + 4));
        break;
    case 'M':
    case 'm':
        // 'M' lets go of the selected node with a nudge and frees all the others.
        SetKinematic(selected_, false);
        Push(selected_);
        AllDynamicBut(-1);
        break;
    case 'A':
    case 'd':
        // 'A' and 'd' free and nudge only the selected node; the other nodes keep their state.
        SetKinematic(selected_, false);
        Push(selected_);
        break;
    default:
        break;
    }
}

void NxRope::DragUpdate()
{
    if (!markerNode_ || !HasSelection())
        return;
    // The marker and the base body follow the selected node each frame.
    const Real3 p = nodeActors_[selected_]->getGlobalPosition();
    markerNode_->setPosition(p.x, p.y, p.z);
    markerNode_->setVisible(true, true);
    if (body && body->getSceneNode())
    {
        body->getSceneNode()->setVisible(true, true);
        body->getSceneNode()->setPosition(p.x, p.y, p.z);
    }
}

void NxRope::Release()
{
    // Every node is freed, but the selection stays.
    if (HasSelection())
        AllDynamicBut(-1);
}

void NxRope::ResetTuning()
{
    holdPoint_ = kDefaultHoldPoint;
    // Restores the default hold point, then runs the 'N' command to rehang the rope from node 0.
    Command('N', 'N');
}

void NxRope::Deselect()
{
    // Clears the selection, frees every node and hides the marker.
    selected_ = -1;
    AllDynamicBut(-1);
    if (markerNode_)
        markerNode_->setVisible(false, true);
}

void NxRope::DragTo(Real3 velocity)
{
    if (!HasSelection())
        return;
    pullForce_ = velocity;
    // The given vector is stored as the pull and applied once as a force to the freed selected
    // node.
    SetKinematic(selected_, false);
    nodeActors_[selected_]->addForce(pullForce_, NX_FORCE, true);
}

void NxRope::SetGlobalPosition(float x, float y, float z)
{
    // Without a marker, which needs a scene manager, moving by position does nothing.
    if (markerNode_ && HasSelection())
        MoveSelectedTo(Real3(x, y, z));
}

bool NxRope::PassesNear(const Real3& origin, const Real3& direction, float reach) const
{
    const Ogre::Ray ray(Ogre::Vector3(origin.x, origin.y, origin.z),
                        Ogre::Vector3(direction.x, direction.y, direction.z));
    for (const PxActor* actor : nodeActors_)
    {
        // The link's middle, half a link above its origin in its own frame: near enough either way.
        const Real3 p = actor->getGlobalPosition();
        // Each node's origin is tested as a sphere of radius reach; the first hit ends the search.
        const Ogre::RayTestResult hit = Ogre::Math::intersects(ray, Ogre::Sphere(Ogre::Vector3(p.x, p.y, p.z), reach));
        // The engine also answers for a sphere behind the ray's start, at a distance below zero.
        if (hit.first && hit.second >= 0.0f)
            return true;
    }
    return false;
}

bool NxRope::OwnsActor(const char* name)
{
    // The prefix may appear anywhere in the name, so "x_ropenode_3" also counts; a null name gives
    // false.
    return name && std::strstr(name, kOwnedPrefix) != nullptr;
}

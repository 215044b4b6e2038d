/*
 * A dragonfly that rides on the pet's head and plays a timed flight through the registry's stages
 * while the pet carries on as usual. The constructor makes a hidden node at the perch; Init hangs
 * it under the head node, loads the mesh and its four animations and hides the pet's shadow.
 * PursuitStep waits one phase before showing the node, ComeBackStep plays "start" for a phase and
 * then blends in "play", PlayStep runs the flight until the life time is spent, and EndStep plays
 * "stop" and raises event_flyEnd. flightTimer_ is shared by these phases, and KeepInView pulls the
 * node back into the camera's view after the animation moves it.
 */
#include "physics/toys/CDragonFly.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/IToyWorld.h"

#include <OgreBone.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

namespace
{
constexpr const char* kHeadNode = "DogNode_Head";
constexpr const char* kShadowNode = "ShadowNode";
constexpr const char* kEntityName = "dragonFly_ent";
constexpr const char* kMesh = "zhuqingting.mesh";
constexpr float kScale = 1.5f;
constexpr float kYawRadians = 90.0f; // the sitting pose was tuned with this turn, radians as written
constexpr float kFlyBlend = 0.3f;
constexpr float kPhaseBlend = 0.01f;
constexpr const char* kCamera = "PlayerCam";
constexpr const char* kBodyBone = "body";

Ogre::SceneNode* FindNode(Ogre::SceneManager* manager, const char* name)
{
    // Null when there is no manager or no node of that name, so callers never ask for a node that
    // is missing.
    return manager && manager->hasSceneNode(name) ? manager->getSceneNode(name) : nullptr;
}
} // namespace

const Ogre::Vector3 CDragonFly::kPerch(0.0f, 0.8f, 0.0f);

CDragonFly::CDragonFly(CToySystem& owner_) : owner_(owner_)
{
    if (Ogre::SceneManager* manager = owner_.GetSceneManager())
    {
        // Made without a parent; Init hangs it under the head node, so kPerch and any later moves
        // are relative to the head.
        node_ = manager->createSceneNode("dragonFly");
        node_->setScale(kScale, kScale, kScale);
        node_->yaw(Ogre::Radian(kYawRadians));
        node_->setPosition(kPerch);
        node_->setVisible(false, true);
    }
}

// The scene manager owns the node; the registry may outlive it, so the destructor leaves the node alone.
CDragonFly::~CDragonFly() = default;

bool CDragonFly::Init(const std::string&)
{
    Ogre::SceneManager* manager = owner_.GetSceneManager();
    Ogre::SceneNode* head = FindNode(manager, kHeadNode);
    // Without its head node or its mesh the dragonfly would fly invisibly for five minutes: refuse it.
    if (!node_ || !head)
        return false;
    try
    {
        // Stop removes the node from the head, so each flight attaches it again, and only once.
        if (!node_->getParentSceneNode())
            head->addChild(node_);
        // Stop destroys this entity, so the fixed name is free again for the next flight.
        entity_ = manager->createEntity(kEntityName, kMesh);
        node_->attachObject(entity_);
    }
    catch (const Ogre::Exception& e)
    {
        owner_.Bus().Post(Msg::ConsoleLine, "%s%s", ("dragonfly: " + e.getDescription()).c_str(), "light red");
        return false;
    }
    if (!animation_.Start(entity_, "idle", {"idle", "start", "play", "stop"}))
    {
        owner_.Bus().Post(Msg::ConsoleLine, "%s%s", "dragonfly: its mesh lacks idle, start, play or stop", "light red");
        return false;
    }
    // shadowHidden_ records that this flight hid the shadow, which is what lets Stop show it
    // again.
    if (Ogre::SceneNode* shadow = FindNode(manager, kShadowNode))
    {
        shadow->setVisible(false, true);
        shadowHidden_ = true;
    }
    flightTimer_ = kPhaseSeconds;
    owner_.World().CallEvent("event_preFly");
    // Stays hidden until PursuitStep's first phase has run out.
    node_->setVisible(false, true);
    lifeTime_ = kLifeSeconds;
    return true;
}

bool CDragonFly::PursuitStep(float dt)
{
    flightTimer_ -= dt;
    if (flightTimer_ > 0.0f)
        return false;
    // Reloaded so that the take-off's PhaseStep sees exactly kPhaseSeconds on its first frame.
    flightTimer_ = kPhaseSeconds;
    node_->setVisible(true, true);
    KeepInView();
    return true;
}

bool CDragonFly::KeepInView()
{
    Ogre::SceneManager* manager = owner_.GetSceneManager();
    // Needs the entity, a camera named "PlayerCam" and the node hung under the head.
    if (!node_ || !entity_ || !manager || !manager->hasCamera(kCamera) || !node_->getParentSceneNode())
        return false;
    const Ogre::Camera* camera = manager->getCamera(kCamera);
    // Where the body is now: its bone as the flight's animation places it, in the node's space.
    Ogre::Vector3 body = Ogre::Vector3::ZERO;
    if (entity_->hasSkeleton() && entity_->getSkeleton()->hasBone(kBodyBone))
    {
        Ogre::SkeletonInstance* skeleton = entity_->getSkeleton();
        // Applies the entity's current animation states to the skeleton, so the bone's position is
        // this frame's pose rather than the last one drawn.
        skeleton->setAnimationState(*entity_->getAllAnimationStates());
        body = skeleton->getBone(kBodyBone)->_getDerivedPosition();
    }
    const Ogre::Vector3 world = node_->_getFullTransform() * body;
    // In view space the camera looks down -Z, so a point lies in front of the near plane only when
    // eye.z < -near.
    const Ogre::Vector3 eye = camera->getViewMatrix() * world;
    if (world.isNaN() || !(eye.z < -camera->getNearClipDistance()))
        return false;
    // The reach in the view's units at the body's depth, from the node's scale in the world.
    const Ogre::Vector3 scale = node_->_getDerivedScale();
    // Scaled by the largest world scale: a node scale of 1.5 under an unscaled head gives 0.16 ×
    // 1.5 = 0.24.
    const float reach = kReach * std::max(scale.x, std::max(scale.y, scale.z));
    const Ogre::Matrix4& projection = camera->getProjectionMatrix();
    const float depth = -eye.z;
    // For a centred perspective the view's half-extent at this depth is depth / P[i][i].
    const float halfWidth = depth / projection[0][0], halfHeight = depth / projection[1][1];
    // At depth 2 with P[0][0] = 1.5 the half-width is 1.33; 90% of that is 1.2, less a reach of
    // 0.24 leaves 0.96.
    const float limitX = std::max(0.0f, halfWidth * kViewShare - reach);
    const float limitY = std::max(0.0f, halfHeight * kViewShare - reach);
    // An off-centre frustum shifts the view's centre at this depth by P[0][2] and P[1][2] times
    // the half-extents; a centred one gives zero.
    const Ogre::Vector3 centre(projection[0][2] * halfWidth, projection[1][2] * halfHeight, 0.0f);
    Ogre::Vector3 shift = Ogre::Vector3::ZERO;
    const float x = eye.x - centre.x, y = eye.y - centre.y;
    // A body at x = 1.1 against a limit of 0.96 gives shift.x = -0.14, just enough to bring it
    // back to the edge.
    if (x > limitX)
        shift.x = limitX - x;
    else if (x < -limitX)
        shift.x = -limitX - x;
    if (y > limitY)
        shift.y = limitY - y;
    else if (y < -limitY)
        shift.y = -limitY - y;
    if (shift == Ogre::Vector3::ZERO)
        return false;
    // The shift is in camera axes, so the camera's orientation turns it into world axes; its z is
    // zero, so the depth is kept.
    node_->translate(camera->getDerivedOrientation() * shift, Ogre::Node::TS_WORLD);
    return true;
}

bool CDragonFly::PhaseStep(float dt, const char* animationName)
{
    if (flightTimer_ <= 0.0f)
        return true;
    // The exact comparison holds because every phase start assigns kPhaseSeconds itself.
    if (flightTimer_ == kPhaseSeconds) // the first frame of the phase
        animation_.Blend(animationName, 0, kPhaseBlend, false, false);
    flightTimer_ -= dt;
    return false;
}

bool CDragonFly::TakeOffStep(float dt)
{
    return PhaseStep(dt, "start");
}

bool CDragonFly::LandStep(float dt)
{
    return PhaseStep(dt, "stop");
}

bool CDragonFly::ComeBackStep(float dt)
{
    if (!TakeOffStep(dt))
    {
        animation_.AddTime(dt);
        KeepInView();
        return false;
    }
    // Runs once, when the take-off phase has run out, and ends the ComeBack stage.
    animation_.Blend("play", 4, kFlyBlend, true, false);
    return true;
}

bool CDragonFly::PlayStep(float dt)
{
    if (flyTime_ <= 0.0f)
        flyTime_ = kCycleSeconds;
    // flyTime_ is assigned exactly kCycleSeconds at each cycle start, so the event fires once
    // every 6 s of flight.
    if (flyTime_ == kCycleSeconds)
        owner_.World().CallEvent("event_flyBegin");
    flyTime_ -= dt;
    // Reloaded every frame so that the landing phase starts fresh whenever EndStep begins.
    flightTimer_ = kPhaseSeconds;
    animation_.AddTime(dt);
    KeepInView();
    lifeTime_ -= dt;
    // True once 300 s of PlayStep frames have passed, which ends the flight.
    return lifeTime_ < 0.0f;
}

bool CDragonFly::EndStep(float dt)
{
    if (!LandStep(dt))
    {
        animation_.AddTime(dt);
        KeepInView();
        return false;
    }
    owner_.World().CallEvent("event_flyEnd");
    return true;
}

void CDragonFly::Stop()
{
    // The animation is cleared before the entity it belongs to is destroyed.
    animation_.Clear();
    if (node_ && node_->getParentSceneNode())
        node_->getParentSceneNode()->removeChild(node_);
    if (entity_)
    {
        if (node_)
            node_->detachAllObjects();
        owner_.GetSceneManager()->destroyEntity(entity_);
        entity_ = nullptr;
    }
    if (node_)
    {
        node_->detachAllObjects();
        node_->setVisible(false, true);
        node_->setPosition(kPerch); // the next flight starts on the head again
    }
    // Only a flight that hid the shadow shows it again: a refused start leaves it as it was.
    Ogre::SceneNode* shadow = FindNode(owner_.GetSceneManager(), kShadowNode);
    if (shadow && shadowHidden_)
        shadow->setVisible(true, true);
    shadowHidden_ = false;
}

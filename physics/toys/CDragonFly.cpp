#include "physics/toys/CDragonFly.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/IToyWorld.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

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

Ogre::SceneNode* FindNode(Ogre::SceneManager* manager, const char* name)
{
    return manager && manager->hasSceneNode(name) ? manager->getSceneNode(name) : nullptr;
}
} // namespace

CDragonFly::CDragonFly(CToySystem& owner_) : owner_(owner_)
{
    if (Ogre::SceneManager* manager = owner_.GetSceneManager())
    {
        node_ = manager->createSceneNode("dragonFly");
        node_->setScale(kScale, kScale, kScale);
        node_->yaw(Ogre::Radian(kYawRadians));
        node_->setPosition(0.0f, 0.8f, 0.0f);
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
        if (!node_->getParentSceneNode())
            head->addChild(node_);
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
    if (Ogre::SceneNode* shadow = FindNode(manager, kShadowNode))
    {
        shadow->setVisible(false, true);
        shadowHidden_ = true;
    }
    flightTimer_ = kPhaseSeconds;
    owner_.World().CallEvent("event_preFly");
    node_->setVisible(false, true);
    lifeTime_ = kLifeSeconds;
    return true;
}

bool CDragonFly::PursuitStep(float dt)
{
    flightTimer_ -= dt;
    if (flightTimer_ > 0.0f)
        return false;
    flightTimer_ = kPhaseSeconds;
    node_->setVisible(true, true);
    return true;
}

bool CDragonFly::PhaseStep(float dt, const char* animationName)
{
    if (flightTimer_ <= 0.0f)
        return true;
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
        return false;
    }
    animation_.Blend("play", 4, kFlyBlend, true, false);
    return true;
}

bool CDragonFly::PlayStep(float dt)
{
    if (flyTime_ <= 0.0f)
        flyTime_ = kCycleSeconds;
    if (flyTime_ == kCycleSeconds)
        owner_.World().CallEvent("event_flyBegin");
    flyTime_ -= dt;
    flightTimer_ = kPhaseSeconds;
    animation_.AddTime(dt);
    lifeTime_ -= dt;
    return lifeTime_ < 0.0f;
}

bool CDragonFly::EndStep(float dt)
{
    if (!LandStep(dt))
    {
        animation_.AddTime(dt);
        return false;
    }
    owner_.World().CallEvent("event_flyEnd");
    return true;
}

void CDragonFly::Stop()
{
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
    }
    // Only a flight that hid the shadow shows it again: a refused start leaves it as it was.
    Ogre::SceneNode* shadow = FindNode(owner_.GetSceneManager(), kShadowNode);
    if (shadow && shadowHidden_)
        shadow->setVisible(true, true);
    shadowHidden_ = false;
}

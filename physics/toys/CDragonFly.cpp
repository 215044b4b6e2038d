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

CDragonFly::CDragonFly(CToySystem& owner_) : owner(owner_)
{
    if (Ogre::SceneManager* manager = owner.GetSceneManager())
    {
        node = manager->createSceneNode("dragonFly");
        node->setScale(kScale, kScale, kScale);
        node->yaw(Ogre::Radian(kYawRadians));
        node->setPosition(0.0f, 0.8f, 0.0f);
        node->setVisible(false, true);
    }
}

// The scene manager owns the node; the registry may outlive it, so the destructor leaves the node alone.
CDragonFly::~CDragonFly() = default;

bool CDragonFly::Init(const std::string&)
{
    Ogre::SceneManager* manager = owner.GetSceneManager();
    Ogre::SceneNode* head = FindNode(manager, kHeadNode);
    // Without its head node or its mesh the dragonfly would fly invisibly for five minutes: refuse it.
    if (!node || !head)
        return false;
    try
    {
        if (!node->getParentSceneNode())
            head->addChild(node);
        entity = manager->createEntity(kEntityName, kMesh);
        node->attachObject(entity);
    }
    catch (const Ogre::Exception& e)
    {
        owner.Bus().Post(Msg::ConsoleLine, "%s%s", ("dragonfly: " + e.getDescription()).c_str(), "light red");
        return false;
    }
    if (!animation.Start(entity, "idle", {"idle", "start", "play", "stop"}))
    {
        owner.Bus().Post(Msg::ConsoleLine, "%s%s", "dragonfly: its mesh lacks idle, start, play or stop", "light red");
        return false;
    }
    if (Ogre::SceneNode* shadow = FindNode(manager, kShadowNode))
    {
        shadow->setVisible(false, true);
        shadowHidden = true;
    }
    flightTimer = kPhaseSeconds;
    owner.World().CallEvent("event_preFly");
    node->setVisible(false, true);
    lifeTime = kLifeSeconds;
    return true;
}

bool CDragonFly::PursuitStep(float dt)
{
    flightTimer -= dt;
    if (flightTimer > 0.0f)
        return false;
    flightTimer = kPhaseSeconds;
    node->setVisible(true, true);
    return true;
}

bool CDragonFly::PhaseStep(float dt, const char* animationName)
{
    if (flightTimer <= 0.0f)
        return true;
    if (flightTimer == kPhaseSeconds) // the first frame of the phase
        animation.Blend(animationName, 0, kPhaseBlend, false, false);
    flightTimer -= dt;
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
        animation.AddTime(dt);
        return false;
    }
    animation.Blend("play", 4, kFlyBlend, true, false);
    return true;
}

bool CDragonFly::PlayStep(float dt)
{
    if (flyTime <= 0.0f)
        flyTime = kCycleSeconds;
    if (flyTime == kCycleSeconds)
        owner.World().CallEvent("event_flyBegin");
    flyTime -= dt;
    flightTimer = kPhaseSeconds;
    animation.AddTime(dt);
    lifeTime -= dt;
    return lifeTime < 0.0f;
}

bool CDragonFly::EndStep(float dt)
{
    if (!LandStep(dt))
    {
        animation.AddTime(dt);
        return false;
    }
    owner.World().CallEvent("event_flyEnd");
    return true;
}

void CDragonFly::Stop()
{
    animation.Clear();
    if (node && node->getParentSceneNode())
        node->getParentSceneNode()->removeChild(node);
    if (entity)
    {
        if (node)
            node->detachAllObjects();
        owner.GetSceneManager()->destroyEntity(entity);
        entity = nullptr;
    }
    if (node)
    {
        node->detachAllObjects();
        node->setVisible(false, true);
    }
    // Only a flight that hid the shadow shows it again: a refused start leaves it as it was.
    Ogre::SceneNode* shadow = FindNode(owner.GetSceneManager(), kShadowNode);
    if (shadow && shadowHidden)
        shadow->setVisible(true, true);
    shadowHidden = false;
}

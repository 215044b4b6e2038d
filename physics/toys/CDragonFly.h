#pragma once
#include "physics/toys/CToyAnimation.h"
#include "physics/toys/CToyBasic.h"

#include <OgreVector.h>

class CToySystem;

namespace Ogre
{
class Entity;
class SceneNode;
} // namespace Ogre

/// The dragonfly (type word "dragonFly"): it shows up on the pet's head, takes off, flies for five
/// minutes and lands again while the pet goes on living normally. The registry's stages are the phases of
/// the flight: Pursuit the appearance, ComeBack the take-off, Playing the flight, Ending the landing.
class CDragonFly : public CToyBasic
{
public:
    static constexpr float kPhaseSeconds = 0.8f;
    static constexpr float kCycleSeconds = 6.0f;
    static constexpr float kLifeSeconds = 300.0f;

    explicit CDragonFly(CToySystem& owner);
    ~CDragonFly() override;

    bool Init(const std::string& name) override;
    bool TiredStep(float) override { return true; }
    bool SelectStep(float) override { return true; }
    bool PursuitStep(float dt) override;
    bool ComeBackStep(float dt) override;
    bool PlayStep(float dt) override;
    bool EndStep(float dt) override;
    std::string GetClassName() const override { return "CDragonFly"; }
    void Stop() override;
    bool CheckLost() override { return false; }
    bool CheckRestart() override { return false; }
    bool HoldsPet() const override { return false; }
    bool IsTired() override { return false; }

    virtual bool TakeOffStep(float dt);
    virtual bool LandStep(float dt);

    Ogre::SceneNode* GetNode() const { return node_; }
    Ogre::SceneNode* GetActiveNode() const override { return node_; }
    float GetLifeTime() const { return lifeTime_; }
    const CToyAnimation& Animation() const { return animation_; }

    /// Where the dragonfly's node sits on the pet's head before any flight moved it.
    static const Ogre::Vector3 kPerch;
    /// How much of the view's half-width and half-height the dragonfly may use: the rest is its margin.
    static constexpr float kViewShare = 0.9f;
    /// The dragonfly's reach round its body (wings and tail), in its mesh's units.
    static constexpr float kReach = 0.16f;

    /// Moves the dragonfly (the node, in world space) just enough that its body and wings show inside the
    /// camera's view; true when it had to move. The flight's own path round the head can leave what a small
    /// window or a lying pet shows.
    bool KeepInView();

private:
    /// Take-off and landing: the animation starts in the first frame of the phase and runs its 0.8 s.
    bool PhaseStep(float dt, const char* animationName);

    CToySystem& owner_;
    Ogre::SceneNode* node_ = nullptr;
    Ogre::Entity* entity_ = nullptr;
    CToyAnimation animation_;
    float flightTimer_ = kPhaseSeconds;
    float flyTime_ = kCycleSeconds;
    float lifeTime_ = kLifeSeconds;
    bool shadowHidden_ = false;
};

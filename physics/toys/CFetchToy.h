#pragma once
#include "behaviour/CToy.h"
#include "physics/toys/CToyBasic.h"

#include <OgreMath.h>

#include <string>

class CToySystem;
class IToyWorld;

namespace Ogre
{
class SceneNode;
} // namespace Ogre

/// The fetch game, registered under the type word "toy" (class name "CToy"): the pet waits at home, runs
/// after the thrown toy, picks it up in its mouth (or pushes it), brings it back and plays with it. Nearly
/// every decision calls the Lua function <toy name><suffix> with this toy; a failed call falls back to a
/// built-in pet animation.
class CFetchToy : public CToy, public CToyBasic
{
public:
    explicit CFetchToy(CToySystem& owner);

    bool Init(const std::string& name) override;
    bool TiredStep(float dt) override;
    bool SelectStep(float dt) override;
    bool PursuitStep(float dt) override;
    bool ComeBackStep(float dt) override;
    bool PlayStep(float dt) override;
    bool EndStep(float dt) override;
    std::string GetClassName() const override { return "CToy"; }
    void Stop() override;
    void Abandon() override;
    void Tick(float dt) override;
    bool CheckLost() override;
    bool CheckRestart() override;
    bool HoldsPet() const override { return true; }
    bool IsTired() override;
    void SetFamiliarity(int value) override { Familarity = static_cast<float>(value); }
    void SetEnergy(int value) override { Energy = static_cast<float>(value); }

    // The script face.
    void PlayAnimation(const std::string& animation, float time, bool loop) override;
    void MoveForward(float distance) override;
    bool Turning(float dt) override { return Turn(dt, false); }
    bool TurningKeepTuringSpeed(float dt) override { return Turn(dt, true); }
    void CalculateTurningAngle(const Ogre::Vector3& goal) override { CalculateTurningAngle(goal, 0.0f); }
    int GetTurnDir() const override;
    float GetDirToyDotResult() const override;
    std::string GetAnimationName() const override;
    Ogre::Vector3 GetDogPosition() const override;
    Ogre::Vector3 GetToyPosition() const override;
    void SetToyPos(const Ogre::Vector3& position) override;
    void SetToyScale(const Ogre::Vector3& scale) override;
    void UpdateDir() override;
    using CToy::UpdateDir;
    void Get() override;
    void Release() override;
    void ResetOnceTurningTime() override { OnceTurningTime = 1.0f; }
    int GetMouseMoveFlag() const override;

    void CalculateTurningAngle(const Ogre::Vector3& goal, float elapsed);
    /// One turning step; keep restores the full forward speed first. True when the turn is over.
    bool Turn(float dt, bool keep);

    Ogre::SceneNode* GetToyNode() const { return ToyNode; }
    Ogre::SceneNode* GetActiveNode() const override { return ToyNode; }
    const std::string& GetName() const { return name; }
    int GetPickState() const { return PickState; }
    int GetCarryMode() const { return CarryMode; }
    bool IsHeld() const { return Held; }
    bool IsPicked() const { return Picked; }
    bool IsBigToy() const { return BigToy; }
    float GetMoveSpeed() const { return MoveSpeed; }
    float GetOnceTurningTime() const { return OnceTurningTime; }
    Ogre::Radian GetTurnAngle() const { return TurnAngle; }
    int GetTurnPhase() const { return TurnPhase; }
    const Ogre::Vector3& GetHomePos() const { return HomePos; }

protected:
    virtual void OnTurning();
    virtual void OnPickUp();
    virtual void ReachToy();
    virtual void OnWait();
    virtual void OnPursuit();
    virtual bool CanComeBack() { return true; }
    virtual void OnSelect();
    virtual void OnSelectAction();
    virtual void OnComeBack();
    virtual void OnArriveHome() {}
    virtual void AimAtToy(float elapsed);
    virtual bool IsOutOfReach(float range);
    virtual void ChooseSpeed(float distance);
    virtual void Advance(float dt);

    /// The body type of the loaded table: the integer part of its "Type"; -1 (no body) for a number outside the
    /// types 0 to 4.
    int BodyType();
    bool PickUpStep(float dt);
    float GetRange(bool pickUp) const;
    void ResetTarget();
    void AttachToMouth();
    void DetachFromMouth();
    /// Calls <name><suffix>; 1, 0, or -1 when the call failed.
    int Hook(const char* suffix);
    void BlendPet(const std::string& animation, float time);
    Ogre::Vector3 Facing() const;
    Ogre::Vector3 FlatToyPosition() const;
    Ogre::Vector3 MouthBone() const;
    void ShowToyNode(bool visible);

    CToySystem& owner;
    IToyWorld& world;
    Ogre::SceneNode* ToyNode = nullptr;
    Ogre::SceneNode* DogNode = nullptr;
    Ogre::Vector3 HomePos = Ogre::Vector3::ZERO;
    /// Set while a refused start is undone: no "_stop" and no return home, the game never began.
    bool abandoning = false;
    int PickState = 0;
    int TurnPhase = -1;
    float TurnElapsed = 0.0f;
    Ogre::Radian TurnAngle{0.0f};
    bool Held = false;
    bool Picked = false;
    int CarryMode = 0;
    float MoveSpeed = 5.0f;
    std::string name;
    float PickGap = 0.0f;
    float AnimCooldown = 0.0f;
    float OnceTurningTime = 1.0f;
    bool BigToy = false;
};

#pragma once
#include "physics/toys/CFetchToy.h"

class NxRope;

/// The rope (type word "rope"): a physics rope the pet runs to, takes in its mouth and carries home,
/// where it keeps it until it is tired or the game ends. The selection marker stands for the rope.
class CRope : public CFetchToy
{
public:
    static constexpr const char* kMouthBone = "Bone20";

    explicit CRope(CToySystem& owner);

    /// Refused when the toy's table does not make a rope body.
    bool Init(const std::string& name) override;
    bool PursuitStep(float dt) override;
    bool ComeBackStep(float dt) override;
    /// The rope stays in play until the pet is tired or the game is ended.
    bool PlayStep(float dt) override;
    std::string GetClassName() const override { return "CRope"; }
    void Stop() override;

    /// The rope's hold point goes to the pet's mouth.
    void HoldAtMouth();
    NxRope* GetRope() const { return rope_; }
    bool IsFollowing() const { return following_; }

protected:
    void ReachToy() override;
    void OnArriveHome() override;

private:
    /// The mouth bone in world space.
    Ogre::Vector3 MouthInWorld() const;

    NxRope* rope_ = nullptr;
    bool following_ = false;
};

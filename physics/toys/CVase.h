#pragma once
#include "physics/toys/CFetchToy.h"
#include "physics/toys/CToyAnimation.h"

/// The vase (type word "vase"): the pet chases it until it falls to the floor, where it breaks once (one
/// of its three breaking animations), stops moving and scares the pet; a second later the game ends.
class CVase : public CFetchToy
{
public:
    static constexpr float kBreakY = -1.0f;
    static constexpr float kBreakSeconds = 1.0f;

    explicit CVase(CToySystem& owner);

    bool Init(const std::string& name) override;
    bool TiredStep(float dt) override;
    bool SelectStep(float dt) override;
    bool PursuitStep(float dt) override;
    bool EndStep(float dt) override;
    std::string GetClassName() const override { return "CVase"; }
    void Stop() override;

    /// Breaks a vase that has fallen below the floor line; tires the toy a second after it broke.
    void FallCheck(float dt);

    bool IsBroken() const { return broken_; }
    const CToyAnimation& Animation() const { return animation_; }

private:
    bool broken_ = false;
    float breakTimer_ = 0.0f;
    CToyAnimation animation_;
};

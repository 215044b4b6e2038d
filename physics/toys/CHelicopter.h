#pragma once
#include "physics/toys/CCar.h"
#include "physics/toys/CToyAnimation.h"

/// The toy helicopter (type word "helicopter"): driven with the game pad like the car, but it hovers
/// where the hook "_start" puts it, plays its rotor animation "Play" and stops one unit further from the
/// camera than the car.
class CHelicopter : public CCar
{
public:
    explicit CHelicopter(CToySystem& owner);

    bool SelectStep(float dt) override;
    bool PursuitStep(float dt) override;
    bool TiredStep(float dt) override;
    std::string GetClassName() const override { return "CHelicopter"; }
    void Stop() override;

    const CToyAnimation& Animation() const { return animation_; }

protected:
    void PlaceNode() override;
    bool OnStarted() override;
    float NearLimitX() const override { return -2.0f; }

private:
    CToyAnimation animation_;
};

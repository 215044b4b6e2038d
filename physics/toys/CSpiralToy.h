#pragma once
#include "physics/toys/CFetchToy.h"
#include "physics/toys/CToyAnimation.h"

/// The spinning top (type word "spiralToy"): the user winds it up by holding the left button on the pet,
/// lets go to set it spinning, and the pet chases it while it spins across the floor. A double click
/// cancels the winding; a release within a second after it does not start the top.
class CSpiralToy : public CFetchToy
{
public:
    static constexpr float kMaxWind = 20.0f;
    static constexpr float kWindLockSeconds = 1.0f;

    explicit CSpiralToy(CToySystem& owner);

    bool Init(const std::string& name) override;
    bool TiredStep(float dt) override;
    bool SelectStep(float dt) override;
    bool PursuitStep(float dt) override;
    std::string GetClassName() const override { return "CSpiralToy"; }
    void Stop() override;

    /// Reads the pet's mouse messages queued this frame; true while the top is being wound.
    bool Wind();
    /// The spin of a thrown top: it is pushed along its own axis while it has wind left.
    void Spin(float dt);

    float GetWind() const { return wind_; }
    bool IsWinding() const { return winding_; }
    const CToyAnimation& Animation() const { return animation_; }

protected:
    void ReachToy() override;

private:
    void ReportWind();

    float wind_ = 0.0f;
    float reportedWind_ = 0.0f; ///< the wind the console was last told
    bool winding_ = false;
    float windLock_ = 0.0f;
    CToyAnimation animation_;
};

#pragma once
#include "physics/toys/CFetchToy.h"

class SoapBubble;

/// The soap bubble (type word "Balloon"): every game blows a new bubble, which the pet chases and blows
/// on until it has been blown long enough; then all bubbles burst and the pet is tired of the game.
class CBalloon : public CFetchToy
{
public:
    static constexpr int kThrownAfter = 20;
    static constexpr int kBurstAfter = 75;

    explicit CBalloon(CToySystem& owner);

    /// Refused without bubbles or when the bubble cannot be made.
    bool Init(const std::string& name) override;
    bool PursuitStep(float dt) override;
    std::string GetClassName() const override { return "CBalloon"; }
    void Stop() override;

    SoapBubble* GetBubble() const { return bubble_; }

protected:
    void ReachToy() override;

private:
    void Console(const char* text);

    SoapBubble* bubble_ = nullptr;
};

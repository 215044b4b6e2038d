#pragma once
#include "care/ICareEffects.h"

class ParticleEffectManager;

/// The avatar handler's view of the care-effect widget. The widget belongs to the widget manager and
/// outlives the handler's use of it.
class CCareEffects : public ICareEffects
{
public:
    explicit CCareEffects(ParticleEffectManager& widget) : widget_(widget) {}

    std::string GetEffectFiles(const std::string& effect) override;
    std::string PlayCustomEffect(const std::string& name, const std::string& effect, const std::string& node,
                                 float x) override;
    void StopCustomEffect() override;
    void CreateEatingEffect() override;
    void CreateDrinkingEffect() override;
    void CreateShakingEffect() override;
    void CreateBathEffects() override;
    void CreateExcretionEffect(int kind) override;
    void PlayEffect(int kind) override;
    void StopEffect(int kind) override;
    void PlayExcretionEffect(int kind, bool immediately) override;
    void StopExcretionEffect(int kind, bool immediately) override;
    void HideExcrement(bool hide) override;

private:
    ParticleEffectManager& widget_;
};

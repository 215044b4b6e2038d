#pragma once
#include <string>

/// What the avatar handler asks of the care-effect widget ("ParticleEffectManager"): the eating, drinking,
/// shaking, bath, excretion and named particle effects. The base does nothing and lists no files, which is
/// how the handler behaves while no such widget exists.
class ICareEffects
{
public:
    virtual ~ICareEffects() = default;

    /// The content files an effect template needs, each followed by a blank; empty when it needs none.
    virtual std::string GetEffectFiles(const std::string& effect) { return {}; }
    /// Empty when the named effect plays, else why it was refused.
    virtual std::string PlayCustomEffect(const std::string& name, const std::string& effect, const std::string& node,
                                         float x)
    {
        return {};
    }
    virtual void StopCustomEffect() {}
    virtual void CreateEatingEffect() {}
    virtual void CreateDrinkingEffect() {}
    virtual void CreateShakingEffect() {}
    virtual void CreateBathEffects() {}
    virtual void CreateExcretionEffect(int kind) {}
    /// `kind` is a care-effect kind: 0 drinking, 1 eating, 2 shaking, 4 bath.
    virtual void PlayEffect(int kind) {}
    virtual void StopEffect(int kind) {}
    /// `kind`: 1 excrement, 0 urination.
    virtual void PlayExcretionEffect(int kind, bool immediately) {}
    virtual void StopExcretionEffect(int kind, bool immediately) {}
    virtual void HideExcrement(bool hide) {}
    /// Shows the bath dialog next to the pet and hides the shortcut bar.
    virtual void ShowBathDialog() {}
};

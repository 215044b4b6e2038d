#pragma once
#include "presentation/CAnimationBlender.h"

#include <functional>
#include <string>
#include <vector>

/// The pet's blender: before each blend it plays the animation's sound and opens its link, as the
/// action graph's properties for that animation say.
class CAnimationBlenderWithEffects : public CAnimationBlender
{
public:
    /// One property list of an action: its key, then its values.
    using PropertyList = std::vector<std::string>;
    /// Looks up an action's property lists; false when the action has none.
    using PropertyLookup = std::function<bool(const std::string& action, std::vector<PropertyList>& out)>;

    CAnimationBlenderWithEffects() = default;

    /// The program-wide blender of the pet (created on first use).
    static CAnimationBlenderWithEffects& Instance();

    /// Fires the animation's effects, then blends; returns what Blend returns. The effects fire even
    /// when the blend is ignored because the animation already plays.
    virtual bool BlendWithEffects(const std::string& animation, int transition, float duration, bool loop,
                                  float soundDuration, bool replayEnded);

    /// Where the action properties come from (the action graph); without one no effects fire.
    void SetPropertyLookup(PropertyLookup lookup) { lookup_ = std::move(lookup); }

private:
    void FireEffects(const std::string& animation, float soundDuration) const;

    PropertyLookup lookup_;
};

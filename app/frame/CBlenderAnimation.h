#pragma once
#include "app/frame/IPetAnimation.h"

class CAnimationBlender;

/// Advances the pet's animation blender.
class CBlenderAnimation : public IPetAnimation
{
public:
    /// The blender outlives this object (it is the pet's singleton blender).
    explicit CBlenderAnimation(CAnimationBlender& blender) : blender_(blender) {}
    void AddTime(float dt) override;

private:
    CAnimationBlender& blender_;
};

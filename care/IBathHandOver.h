#pragma once

namespace Quor
{
class QuorParticleEffect;
}

/// What the care-effect widget hands over to the bath widget ("FoamParticleEffectManager") when a bath
/// is prepared and started. The bath widget implements it; without one the hand-over is skipped.
class IBathHandOver
{
public:
    virtual ~IBathHandOver() = default;

    virtual bool HasSoapEffect() const = 0;
    virtual void CreateSoapEffect() = 0;
    /// The shower water, which the bath widget plays while the shower is used.
    virtual void SetBathEffect(Quor::QuorParticleEffect* shower) = 0;
    virtual void ResetBath() = 0;
};

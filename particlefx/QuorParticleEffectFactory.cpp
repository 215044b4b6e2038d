/*
 * Builds the effect for a numeric template through a table of constructors and keeps the newest
 * one in mEffect, so each successful request deletes the effect made before it.
 */
#include "particlefx/QuorParticleEffectFactory.h"

#include "particlefx/QuorParticleEffectAureola.h"
#include "particlefx/QuorParticleEffectBath.h"
#include "particlefx/QuorParticleEffectDrinkingBead.h"
#include "particlefx/QuorParticleEffectEattingGranule.h"
#include "particlefx/QuorParticleEffectFlashStar.h"
#include "particlefx/QuorParticleEffectShakeHair.h"

namespace Quor
{
namespace
{
using Maker = std::unique_ptr<QuorParticleEffect> (*)(Ogre::SceneManager*);

// Each entry is an instantiation of this one template, so the table holds plain function pointers.
template <typename T> std::unique_ptr<QuorParticleEffect> make(Ogre::SceneManager* sceneManager)
{
    return std::make_unique<T>(sceneManager);
}

// Indexed by EffectTemplate; 3 has no effect.
const Maker kMakers[] = {
    make<QuorParticleEffectDrinkingBead>, make<QuorParticleEffectEattingGranule>,
    make<QuorParticleEffectShakeHair>,    nullptr,
    make<QuorParticleEffectBath>,         make<QuorParticleEffectAureola>,
    make<QuorParticleEffectFlashStar>,
};
} // namespace

QuorParticleEffectFactory::QuorParticleEffectFactory(Ogre::SceneManager* sceneManager) : mSceneManager(sceneManager) {}

QuorParticleEffectFactory::~QuorParticleEffectFactory() = default;

std::string QuorParticleEffectFactory::getName() const
{
    return mName;
}

std::unique_ptr<QuorParticleEffect> QuorParticleEffectFactory::makeBuiltIn(int effectTemplate,
                                                                           Ogre::SceneManager* sceneManager)
{
    const int count = static_cast<int>(sizeof(kMakers) / sizeof(kMakers[0]));
    // Out-of-range and empty slots give null: with seven entries, 3 hits the null slot, and 7 or
    // -1 fail the bounds check.
    if (effectTemplate < 0 || effectTemplate >= count || !kMakers[effectTemplate])
        return nullptr;
    return kMakers[effectTemplate](sceneManager);
}

QuorParticleEffect* QuorParticleEffectFactory::createEffect(const EffectTemplate& effectTemplate,
                                                            const EffectType& effectType)
{
    if (effectType == Plain)
    {
        mEffect = std::make_unique<QuorParticleEffect>(mSceneManager);
        return mEffect.get();
    }
    if (effectType != BuiltIn)
        return nullptr;
    std::unique_ptr<QuorParticleEffect> effect = makeBuiltIn(effectTemplate, mSceneManager);
    // A failed request returns before the move, so the effect made earlier survives.
    if (!effect)
        return nullptr;
    // Built-in effects are Created here; plain effects are left for the caller to Create.
    effect->Create();
    mEffect = std::move(effect);
    return mEffect.get();
}
} // namespace Quor

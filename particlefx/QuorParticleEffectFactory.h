#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <memory>
#include <string>

namespace Quor
{
/// Turns one (template, type) request into an effect and owns it: the effect dies with its factory.
class _QuorParticleExport QuorParticleEffectFactory
{
public:
    explicit QuorParticleEffectFactory(Ogre::SceneManager* sceneManager);
    virtual ~QuorParticleEffectFactory();

    virtual std::string getName() const;
    /// Type 0: the template's built-in effect, already Created; type 1: a plain effect, not Created;
    /// null for any other type and for a template without an effect. A second call replaces (and
    /// deletes) the effect made first.
    virtual QuorParticleEffect* createEffect(const EffectTemplate& effectTemplate, const EffectType& effectType);

    QuorParticleEffect* getEffect() const { return mEffect.get(); }

private:
    static std::unique_ptr<QuorParticleEffect> makeBuiltIn(int effectTemplate, Ogre::SceneManager* sceneManager);

    Ogre::SceneManager* mSceneManager;
    std::unique_ptr<QuorParticleEffect> mEffect;
    std::string mName;
    std::string mSecondName;
};
} // namespace Quor

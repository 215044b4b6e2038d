#include "particlefx/QuorParticleSystem.h"

#include "particlefx/QuorFoamTypeRegistry.h"
#include "particlefx/QuorParticleEffectManager.h"

namespace Quor
{
template <> _QuorParticleExport QuorParticleSystem* Singleton<QuorParticleSystem>::ms_Singleton = nullptr;

QuorParticleSystem::QuorParticleSystem(Ogre::SceneManager* sceneManager)
    : mSceneManager(sceneManager), mEffectManager(std::make_unique<QuorParticleEffectManager>(sceneManager))
{
    // The client links the library without loading it as an engine plug-in; the foam types must still be
    // known before any script that names them is read.
    QuorFoamTypeRegistry::ensureRegistered();
    registerInstance(this);
}

QuorParticleSystem::~QuorParticleSystem() = default;

QuorParticleSystem* QuorParticleSystem::getSingletonPtr()
{
    return ms_Singleton;
}

QuorParticleSystem& QuorParticleSystem::getSingleton()
{
    return *ms_Singleton;
}

QuorParticleEffectManager* QuorParticleSystem::getParticleEffectManager() const
{
    return mEffectManager.get();
}

bool QuorParticleSystem::frameRenderingQueued(const Ogre::FrameEvent& evt)
{
    mEffectManager->update(evt);
    return true;
}

bool QuorParticleSystem::frameEnded(const Ogre::FrameEvent&)
{
    return true;
}
} // namespace Quor

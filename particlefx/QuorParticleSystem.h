#pragma once

#include "particlefx/QuorParticlePrerequisites.h"
#include "particlefx/QuorSingleton.h"

#include <OgreFrameListener.h>
#include <OgreMemoryAllocatorConfig.h>

#include <memory>

namespace Quor
{
/// The library's entry object: owns the effect manager through which every effect and template is handled.
class _QuorParticleExport QuorParticleSystem : public Singleton<QuorParticleSystem>,
                                               public Ogre::SceneObjAllocatedObject,
                                               public Ogre::FrameListener
{
public:
    explicit QuorParticleSystem(Ogre::SceneManager* sceneManager);
    ~QuorParticleSystem() override;

    static QuorParticleSystem* getSingletonPtr();
    static QuorParticleSystem& getSingleton();

    /// The manager made by the constructor; the same object for the life of this one.
    QuorParticleEffectManager* getParticleEffectManager() const;

    bool frameRenderingQueued(const Ogre::FrameEvent& evt) override;
    bool frameEnded(const Ogre::FrameEvent& evt) override;

private:
    Ogre::SceneManager* mSceneManager;
    std::unique_ptr<QuorParticleEffectManager> mEffectManager;
};
} // namespace Quor

#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreFrameListener.h>
#include <OgreVector.h>

namespace Quor
{
/// Foam bubbles on the pet that a touch pushes away: one system of the library's own emitter and
/// affector types, hung under the pet's node. The system belongs to the scene manager.
class _QuorParticleExport QuorInteractiveFoamParticleSystem
{
public:
    explicit QuorInteractiveFoamParticleSystem(Ogre::SceneManager* sceneManager);

    void create();
    /// Hands the touch to the system's affector when its first affector is of the foam type.
    void update(const Ogre::FrameEvent& evt, Ogre::Vector3 position, const Ogre::Vector3& direction,
                const float& strength);

    Ogre::ParticleSystem* getParticleSystem() const { return mSystem; }
    Ogre::ParticleEmitter* getEmitter() const { return mEmitter; }
    Ogre::ParticleAffector* getAffector() const { return mAffector; }

private:
    Ogre::SceneManager* mSceneManager;
    Ogre::ParticleSystem* mSystem = nullptr;
    Ogre::ParticleEmitter* mEmitter = nullptr;
    Ogre::ParticleAffector* mAffector = nullptr;
};
} // namespace Quor

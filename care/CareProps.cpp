/*
 * Scene helpers for the care effects. One attaches a mesh to a node only when the mesh resource
 * exists, one tells whether the pet's entity plays an animation, and one builds a plain particle
 * effect under a node. None of them keeps state.
 */
#include "care/CareProps.h"

#include "particlefx/QuorParticleEffect.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleSystem.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

namespace CareProps
{
Ogre::Entity* AttachMesh(Ogre::SceneManager* scene, Ogre::SceneNode* node, const std::string& entity,
                         const std::string& mesh)
{
    // A mesh unknown to both managers is logged and gives null, so createEntity is never reached.
    if (!Ogre::MeshManager::getSingleton().resourceExists(mesh) &&
        !Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh))
    {
        Ogre::LogManager::getSingleton().logMessage("care effects: no mesh " + mesh + " for " + entity);
        return nullptr;
    }
    Ogre::Entity* object = scene->createEntity(entity, mesh);
    node->attachObject(object);
    return object;
}

bool IsAnimationEnabled(Ogre::SceneManager* scene, const std::string& animation)
{
    // No "DogMesh" entity, no such animation state, or a disabled one all give false.
    if (!scene->hasEntity("DogMesh"))
        return false;
    Ogre::Entity* dog = scene->getEntity("DogMesh");
    return dog->hasAnimationState(animation) && dog->getAnimationState(animation)->getEnabled();
}

Quor::QuorParticleEffect* MakePlainEffect(const std::string& name, const std::string& templateName,
                                          Ogre::SceneNode* parent)
{
    // Without a particle system no effect can be made; the caller gets null.
    Quor::QuorParticleSystem* system = Quor::QuorParticleSystem::getSingletonPtr();
    if (!system)
        return nullptr;
    Quor::QuorParticleEffect* effect =
        system->getParticleEffectManager()->createEffect(Quor::DrinkingBead, Quor::Plain);
    if (!effect)
        return nullptr;
    // Stopped, loaded from the template, built, and only then placed under the parent node.
    effect->Stop();
    effect->load(name, templateName);
    effect->Create();
    effect->setParentSceneNode(parent);
    return effect;
}
} // namespace CareProps

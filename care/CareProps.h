#pragma once
#include <string>

namespace Ogre
{
class Entity;
class SceneManager;
class SceneNode;
class ParticleSystem;
} // namespace Ogre

namespace Quor
{
class QuorParticleEffect;
}

namespace CareProps
{
/// Creates the entity from the mesh on the node when the content holds that mesh; a missing mesh leaves
/// the node bare (the prop then just does not show) and writes a line to the engine log.
Ogre::Entity* AttachMesh(Ogre::SceneManager* scene, Ogre::SceneNode* node, const std::string& entity,
                         const std::string& mesh);
/// The enabled flag of a named animation state of the pet's entity "DogMesh"; false when there is none.
bool IsAnimationEnabled(Ogre::SceneManager* scene, const std::string& animation);
/// A plain effect of the plug-in loaded as name from the template, created, stopped and hung under the
/// node; null while the plug-in's singleton does not exist.
Quor::QuorParticleEffect* MakePlainEffect(const std::string& name, const std::string& templateName,
                                          Ogre::SceneNode* parent);
} // namespace CareProps

/*
 * Makes and owns the OGRE3DBody objects. createBody adds a dynamic actor to the scene and, when
 * there is a scene manager, a uniquely named node showing the mesh. destroyBody removes the
 * entity, node and actor and frees the body. SyncNodes copies every actor's pose to its node, and
 * the destructor destroys any bodies that are left.
 */
#include "physics/OGRE3DRenderSystem.h"

#include "physics/layer/PxScene.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>

OGRE3DRenderSystem::OGRE3DRenderSystem(PxScene& scene, Ogre::SceneManager* sceneManager)
    : scene_(scene), sceneManager_(sceneManager)
{
}

OGRE3DRenderSystem::~OGRE3DRenderSystem()
{
    // Each destroyBody call erases the last entry, so the loop ends when the list is empty.
    while (!bodies_.empty())
        destroyBody(bodies_.back().get());
}

OGRE3DBody* OGRE3DRenderSystem::createBody(const PxShapeDesc& shape, const Real3& position, const std::string& meshName,
                                           const RigidBodyDescription& description)
{
    PxActorDesc desc;
    desc.shapes.push_back(shape);
    desc.dynamic = true;
    desc.mass = description.mass;
    desc.position = position;
    PxActor* actor = scene_.createActor(desc);

    Ogre::SceneNode* node = nullptr;
    Ogre::Entity* entity = nullptr;
    if (sceneManager_)
    {
        // The counter keeps node and entity names unique, which the scene manager requires.
        const std::string name = "OGRE3DBody" + std::to_string(++serial_);
        node = sceneManager_->getRootSceneNode()->createChildSceneNode(name);
        try
        {
            // If the mesh is missing, the error is logged and the body keeps its actor and an
            // empty node.
            entity = sceneManager_->createEntity(name + "Entity", meshName);
            node->attachObject(entity);
        }
        catch (const Ogre::Exception& e)
        {
            Ogre::LogManager::getSingleton().logMessage("OGRE3DRenderSystem: no mesh for the body: " +
                                                        e.getDescription());
        }
    }
    bodies_.push_back(std::make_unique<OGRE3DBody>(actor, node, entity));
    // The first sync puts the node at the start position.
    bodies_.back()->Sync();
    return bodies_.back().get();
}

void OGRE3DRenderSystem::destroyBody(OGRE3DBody* body)
{
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [body](const auto& b) { return b.get() == body; });
    // A null or unknown pointer is ignored, so destroying the same body twice does nothing.
    if (!body || it == bodies_.end())
        return;
    if (sceneManager_)
    {
        if (Ogre::Entity* entity = body->getEntity())
            sceneManager_->destroyEntity(entity);
        if (Ogre::SceneNode* node = body->getSceneNode())
            sceneManager_->destroySceneNode(node);
    }
    scene_.releaseActor(body->getNxActor());
    // Erasing frees the body, so every pointer to it is invalid from here on.
    bodies_.erase(it);
}

void OGRE3DRenderSystem::SyncNodes()
{
    for (const auto& body : bodies_)
        body->Sync();
}

#pragma once
#include "physics/OGRE3DBody.h"
#include "physics/RigidBodyDescription.h"
#include "physics/layer/PxShapeDesc.h"

#include <memory>
#include <string>
#include <vector>

class PxScene;

namespace Ogre
{
class SceneManager;
} // namespace Ogre

/// Makes bodies that are both a physics actor and a scene node with the body's mesh, keeps the nodes on
/// their actors, and releases both together.
class OGRE3DRenderSystem
{
public:
    /// scene and sceneManager outlive the render system.
    OGRE3DRenderSystem(PxScene& scene, Ogre::SceneManager* sceneManager);
    ~OGRE3DRenderSystem();

    /// A dynamic body of one shape at the position. A mesh that cannot be loaded leaves the node empty (with
    /// a log line); an invalid shape throws PhysicsError.
    OGRE3DBody* createBody(const PxShapeDesc& shape, const Real3& position, const std::string& meshName,
                           const RigidBodyDescription& description);
    /// Null, or a body made elsewhere, is ignored.
    void destroyBody(OGRE3DBody* body);
    /// Every body's node takes its actor's pose (after a step).
    void SyncNodes();

    PxScene& getScene() const { return scene_; }
    Ogre::SceneManager* getSceneManager() const { return sceneManager_; }
    std::size_t getBodyCount() const { return bodies_.size(); }

private:
    PxScene& scene_;
    Ogre::SceneManager* sceneManager_;
    std::vector<std::unique_ptr<OGRE3DBody>> bodies_;
    unsigned serial_ = 0;
};

#pragma once
#include "physics/layer/PxScene.h"

#include <memory>
#include <vector>

/// The physics engine of the process: it makes and owns the scenes.
class PxWorld
{
public:
    /// Null when the engine cannot be set up here (it then reports why through `error`).
    static std::unique_ptr<PxWorld> Create(std::string* error = nullptr);
    ~PxWorld();

    /// Throws PhysicsError when the scene cannot be made.
    PxScene* createScene(const PxSceneDesc& desc);
    void releaseScene(PxScene* scene);
    const std::vector<std::unique_ptr<PxScene>>& getScenes() const { return scenes_; }

private:
    PxWorld() = default;
    std::vector<std::unique_ptr<PxScene>> scenes_;
};

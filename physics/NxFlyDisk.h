#pragma once
#include "physics/NxCube.h"

/// The flying disk: a thin box made where the cube is.
class NxFlyDisk : public NxCube
{
public:
    NxFlyDisk(PxScene* scene, OGRE3DRenderSystem* renderSystem) : NxCube(scene, renderSystem) { kind = kBodyFlyDisk; }
    ~NxFlyDisk() override = default;
    void Create(const std::string& meshName, const Real3& size) override;
};

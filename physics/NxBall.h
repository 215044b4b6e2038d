#pragma once
#include "physics/NxBody.h"

/// The ball: a sphere whose radius is the size's x.
class NxBall : public NxBody
{
public:
    NxBall(PxScene* scene, OGRE3DRenderSystem* renderSystem) : NxBody(scene, renderSystem, kBodyBall) {}
    ~NxBall() override = default;
    void Create(const std::string& meshName, const Real3& size) override;
};

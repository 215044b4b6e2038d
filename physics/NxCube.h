/*
 * Declares the cube toy, a box body of kind kBodyCube whose Create always places it at the fixed
 * point (kStartX, 0, kStartZ).
 */
#pragma once
#include "physics/NxBody.h"

/// A box made beside the pet.
class NxCube : public NxBody
{
public:
    static constexpr float kStartX = 0.38f;
    static constexpr float kStartZ = -1.3f;

    NxCube(PxScene* scene, OGRE3DRenderSystem* renderSystem) : NxBody(scene, renderSystem, kBodyCube) {}
    ~NxCube() override = default;
    void Create(const std::string& meshName, const Real3& size) override;
};

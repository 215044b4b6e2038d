#pragma once

class PxScene;

/// A surface material of a scene, addressed by its index; index 0 is the scene's default material. A change
/// reaches every shape of the scene that uses the material.
class PxMaterial
{
public:
    /// scene owns the material and outlives it.
    PxMaterial(PxScene& scene, int index) : scene_(scene), index_(index) {}

    int getMaterialIndex() const { return index_; }
    void setStaticFriction(float value);
    void setDynamicFriction(float value);
    void setRestitution(float value);
    float getStaticFriction() const { return staticFriction_; }
    float getDynamicFriction() const { return dynamicFriction_; }
    float getRestitution() const { return restitution_; }

private:
    PxScene& scene_;
    int index_;
    float staticFriction_ = 0.5f;
    float dynamicFriction_ = 0.5f;
    float restitution_ = 0.0f;
};

/*
 * Each setter stores its value, then has the scene reapply this material index to every actor
 * whose first shape uses it.
 */
#include "physics/layer/PxMaterial.h"

#include "physics/layer/PxScene.h"

void PxMaterial::setStaticFriction(float value)
{
    staticFriction_ = value;
    scene_.ApplyMaterial(index_);
}

void PxMaterial::setDynamicFriction(float value)
{
    dynamicFriction_ = value;
    scene_.ApplyMaterial(index_);
}

void PxMaterial::setRestitution(float value)
{
    restitution_ = value;
    scene_.ApplyMaterial(index_);
}

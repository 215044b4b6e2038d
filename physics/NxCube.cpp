/*
 * Makes the cube: a box of the given edge lengths placed at a fixed start point.
 */
#include "physics/NxCube.h"

void NxCube::Create(const std::string& meshName, const Real3& size)
{
    CreateWithShape(PxShapeDesc::Box(size), Real3(kStartX, 0.0f, kStartZ), meshName);
}

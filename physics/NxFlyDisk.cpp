/*
 * Creates the flying disk as a box with mass 5, made at the cube's start point.
 */
#include "physics/NxFlyDisk.h"

void NxFlyDisk::Create(const std::string& meshName, const Real3& size)
{
    description.mass = 5.0f;
    NxCube::Create(meshName, size);
}

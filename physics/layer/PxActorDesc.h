#pragma once
#include "physics/layer/PxMath.h"
#include "physics/layer/PxShapeDesc.h"

#include <string>
#include <vector>

/// What an actor is made from. Without `dynamic` the actor is static (walls, floor). A dynamic actor gets
/// `mass` (a mass of 0 makes it kinematic from the start: it moves only where it is put).
struct PxActorDesc
{
    std::vector<PxShapeDesc> shapes;
    bool dynamic = false;
    float mass = 0.0f;
    Real3 position;
    Real4 orientation;
    std::string name;
};

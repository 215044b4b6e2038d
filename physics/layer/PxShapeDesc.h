#pragma once
#include "physics/layer/PxMath.h"

/// The kinds of collision shape the layer builds.
enum class PxShapeType
{
    Plane,
    Box,
    Sphere,
    Capsule
};

/// One collision shape of an actor, as the caller describes it. Sizes follow the design's wrapper: a box
/// gets its full edge lengths, a capsule its radius and the height between its two hemisphere centres
/// (along Y), a plane the points p with normal . p == distance (the normal need not be unit length).
struct PxShapeDesc
{
    PxShapeType type = PxShapeType::Box;
    Real3 size{1.0f, 1.0f, 1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    Real3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    int materialIndex = 0;
    /// Where the shape sits in its actor (a rope node's capsule hangs above the actor's origin).
    Real3 localPosition;

    static PxShapeDesc Box(const Real3& size);
    static PxShapeDesc Sphere(float radius);
    static PxShapeDesc Capsule(float radius, float height);
    static PxShapeDesc Plane(const Real3& normal, float distance);
};

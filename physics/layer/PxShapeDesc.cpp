/*
 * Named constructors that set the type and only the fields that kind uses. Every other field keeps
 * the struct's defaults, so a Box still carries radius 0.5 and material 0.
 */
#include "physics/layer/PxShapeDesc.h"

PxShapeDesc PxShapeDesc::Box(const Real3& size)
{
    PxShapeDesc d;
    d.type = PxShapeType::Box;
    d.size = size;
    return d;
}

PxShapeDesc PxShapeDesc::Sphere(float radius)
{
    PxShapeDesc d;
    d.type = PxShapeType::Sphere;
    d.radius = radius;
    return d;
}

PxShapeDesc PxShapeDesc::Capsule(float radius, float height)
{
    PxShapeDesc d;
    d.type = PxShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    return d;
}

PxShapeDesc PxShapeDesc::Plane(const Real3& normal, float distance)
{
    PxShapeDesc d;
    d.type = PxShapeType::Plane;
    d.normal = normal;
    d.distance = distance;
    return d;
}

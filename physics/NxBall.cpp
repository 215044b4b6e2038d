#include "physics/NxBall.h"

void NxBall::Create(const std::string& meshName, const Real3& size)
{
    // A sphere of radius size.x at the origin instead of NxBody's box.
    CreateWithShape(PxShapeDesc::Sphere(size.x), Real3(), meshName);
}

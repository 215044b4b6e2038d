/*
 * Tests the conversions between design-side values and Bullet. A plane given as a normal and a
 * distance becomes a unit normal and a constant. Orientations are normalised, with an all-zero
 * quaternion taken as identity. A rigid body can be made kinematic and then restored with its mass
 * and inertia. The start of a touch is told from two contact counts.
 */
#include "physics/layer/PhysicsMapping.h"
#include "physics/layer/PhysicsError.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct PlaneCase
{
    Real3 normal;
    float distance;
    btVector3 unit;
    float constant;
};

void PrintTo(const PlaneCase& c, std::ostream* os)
{
    *os << "(" << c.normal.x << "," << c.normal.y << "," << c.normal.z << ")" << c.distance;
}

class PhysicsMappingPlaneTest : public testing::TestWithParam<PlaneCase>
{
};

TEST_P(PhysicsMappingPlaneTest, KeepsThePointsOfTheDesignPlane)
{
    const PlaneCase& c = GetParam();
    // Both the normal and the distance are divided by the normal's length. For example, (-1, 0,
    // -1) with -3 gives (-k1, 0, -k1) and about -2.12.
    const PhysicsMapping::Plane plane = PhysicsMapping::PlaneFromDesign(c.normal, c.distance);
    EXPECT_NEAR(plane.normal.length(), 1.0, 1e-6);
    EXPECT_NEAR(plane.normal.x(), c.unit.x(), 1e-5);
    EXPECT_NEAR(plane.normal.z(), c.unit.z(), 1e-5);
    EXPECT_NEAR(plane.constant, c.constant, 1e-5);
    // A point of the design's plane lies on Bullet's plane too.
    const btVector3 n = PhysicsMapping::Vector(c.normal);
    // n times d / |n|^2 satisfies dot(n, p) = d, so it lies on the design plane.
    const btVector3 onPlane = n * (c.distance / n.length2());
    EXPECT_NEAR(plane.normal.dot(onPlane) - plane.constant, 0.0, 1e-5);
}

// The reciprocal of the length of (-0.65, 0, 1), about 0.838.
const float k065 = 1.0f / std::sqrt(1.0f + 0.65f * 0.65f);
const float k1 = 1.0f / std::sqrt(2.0f);
INSTANTIATE_TEST_SUITE_P(Walls, PhysicsMappingPlaneTest,
                         testing::Values(PlaneCase{{0, 1, 0}, -1.6f, {0, 1, 0}, -1.6f},
                                         PlaneCase{{-0.65f, 0, 1}, -2, {-0.65f * k065, 0, k065}, -2 * k065},
                                         PlaneCase{{-1, 0, 0}, 0, {-1, 0, 0}, 0},
                                         PlaneCase{{1, 0, 0}, -20, {1, 0, 0}, -20},
                                         PlaneCase{{-1, 0, -1}, -3, {-k1, 0, -k1}, -3 * k1}));

TEST(PhysicsMappingTest, RefusesAZeroNormal)
{
    EXPECT_THROW(PhysicsMapping::PlaneFromDesign(Real3(0, 0, 0), 1), PhysicsError);
}

TEST(PhysicsMappingTest, NormalisesOrientationsAndTakesZeroAsIdentity)
{
    // Real4 is read as (w, x, y, z). (0.15, 0, 0, 0) normalises to w = 1, and (2, 0, 2, 0) to w =
    // y = sqrt(0.5).
    const btQuaternion q = PhysicsMapping::Orientation(Real4(0.15f, 0, 0, 0));
    EXPECT_NEAR(q.w(), 1.0, 1e-6);
    const btQuaternion r = PhysicsMapping::Orientation(Real4(2, 0, 2, 0));
    EXPECT_NEAR(r.length(), 1.0, 1e-6);
    EXPECT_NEAR(r.y(), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(PhysicsMapping::Orientation(Real4(0, 0, 0, 0)).w(), 1.0, 1e-6);
}

TEST(PhysicsMappingTest, KinematicAndBackRestoresMassAndInertia)
{
    btSphereShape sphere(0.5);
    btVector3 inertia;
    sphere.calculateLocalInertia(5, inertia);
    btRigidBody body(5, nullptr, &sphere, inertia);
    body.setLinearVelocity(btVector3(1, 2, 3));

    // The returned state holds what MakeDynamic needs to restore mass and inertia, so the same
    // value must be handed back.
    const PhysicsMapping::DynamicState saved = PhysicsMapping::MakeKinematic(body);
    EXPECT_TRUE(body.isKinematicObject());
    EXPECT_EQ(body.getInvMass(), 0);
    EXPECT_EQ(body.getLinearVelocity(), btVector3(0, 0, 0));

    PhysicsMapping::MakeDynamic(body, saved);
    EXPECT_FALSE(body.isKinematicObject());
    EXPECT_NEAR(1 / body.getInvMass(), 5, 1e-4);
    EXPECT_NEAR(1 / body.getInvInertiaDiagLocal().x(), inertia.x(), 1e-4);
}

TEST(PhysicsMappingTest, StartTouchIsZeroToMore)
{
    // True only when the count goes from zero to above zero; a count that only grows, stays at
    // zero or drops is not a start.
    EXPECT_TRUE(PhysicsMapping::IsStartTouch(0, 1));
    EXPECT_FALSE(PhysicsMapping::IsStartTouch(1, 4));
    EXPECT_FALSE(PhysicsMapping::IsStartTouch(0, 0));
    EXPECT_FALSE(PhysicsMapping::IsStartTouch(3, 0));
}
} // namespace

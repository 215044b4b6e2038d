#pragma once
#include "physics/layer/PxMath.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include <cmath>

class btRigidBody;

/// Every rule by which the design's engine terms become Bullet's, kept in one place.
class PhysicsMapping
{
public:
    /// Bullet steps at a fixed rate; a frame's time is split into at most this many steps.
    static constexpr float kFixedStep = 1.0f / 120.0f;
    static constexpr int kMaxSubSteps = 16;
    /// The design engine's default angular damping; linear motion is undamped.
    static constexpr float kAngularDamping = 0.05f;

    /// A plane given as normal . p == distance with a normal of any length (the walls' are not unit
    /// length): the same set of points as Bullet's unit normal and constant, i.e. both divided by the
    /// normal's length. The free side is the one the normal points to. A zero normal is refused.
    struct Plane
    {
        btVector3 normal;
        btScalar constant;
    };
    static Plane PlaneFromDesign(const Real3& normal, float distance);

    /// Orientations are normalised before they reach the engine; a zero or non-finite one is the identity.
    static btQuaternion Orientation(const Real4& q);
    static Real4 FromBullet(const btQuaternion& q);
    static btVector3 Vector(const Real3& v) { return btVector3(v.x, v.y, v.z); }
    static Real3 FromBullet(const btVector3& v) { return Real3(v.x(), v.y(), v.z()); }

    /// What a dynamic body had before it was made kinematic, so that it can be given back.
    struct DynamicState
    {
        btScalar mass = 0;
        btVector3 inertia{0, 0, 0};
    };
    /// Kinematic means mass 0 with Bullet's kinematic flag: the body no longer falls or answers forces,
    /// it moves only where it is put and pushes dynamic bodies aside. Velocities are cleared.
    static DynamicState MakeKinematic(btRigidBody& body);
    /// Back to dynamic with the mass and inertia the body had; the body is woken.
    static void MakeDynamic(btRigidBody& body, const DynamicState& state);

    /// A pair asking for start-touch hears of it in the step after which its contact count went from 0 to
    /// more than 0.
    static bool IsStartTouch(unsigned before, unsigned after) { return before == 0 && after > 0; }

    /// Bullet has one friction coefficient where the design's material has two: bodies slide with the
    /// dynamic one; the static one is kept with the material only.
    static float Friction(float staticFriction, float dynamicFriction);

    /// Farther than this from the origin, or faster than kFastest, nothing of the pet's scene can be: such a
    /// body has blown up. (A body without collision may fall for hours; it stays well inside both.)
    static constexpr float kFarAway = 1.0e12f;
    static constexpr float kFastest = 1.0e5f;
    static bool IsWithin(const btVector3& v, float limit)
    {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()) && v.x() > -limit &&
               v.x() < limit && v.y() > -limit && v.y() < limit && v.z() > -limit && v.z() < limit;
    }
    /// A position or force the scene can use: finite numbers within kFarAway.
    static bool IsSound(const btVector3& v) { return IsWithin(v, kFarAway); }
    /// A velocity the scene can use: finite numbers within kFastest.
    static bool IsSoundVelocity(const btVector3& v) { return IsWithin(v, kFastest); }
    static bool IsSoundVelocity(const Real3& v) { return IsSoundVelocity(Vector(v)); }
    static bool IsSound(const Real3& v) { return IsSound(Vector(v)); }
    static bool IsFinite(const Real4& q)
    {
        return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
    }
};

#pragma once
#include "physics/layer/PxMath.h"

#include <memory>

class btTypedConstraint;
class PxActor;

/// A ball-and-socket joint between two actors (or one actor and the world) at a point given in world
/// space. Made and released through PxScene.
struct PxJointDesc
{
    PxActor* actor0 = nullptr;
    /// Null: the joint holds actor0 to the world.
    PxActor* actor1 = nullptr;
    Real3 globalAnchor;
    /// A limited, sprung ball joint (the rope's): the twist about globalAxis stays within
    /// [twistLow, twistHigh], the swing away from the axis within swingLimit about each crossing axis, and
    /// springs of the stiffness and damper pull both back to 0, per unit of the lighter dynamic body's rotational
    /// inertia. Needs actor1.
    bool limited = false;
    Real3 globalAxis{0.0f, 1.0f, 0.0f};
    float twistLow = 0.0f;
    float twistHigh = 0.0f;
    float swingLimit = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;
};

class PxJoint
{
public:
    explicit PxJoint(const PxJointDesc& desc);
    ~PxJoint();

    PxActor* getActor0() const { return desc_.actor0; }
    PxActor* getActor1() const { return desc_.actor1; }
    btTypedConstraint& bullet() const { return *constraint_; }

private:
    PxJointDesc desc_;
    std::unique_ptr<btTypedConstraint> constraint_;
};

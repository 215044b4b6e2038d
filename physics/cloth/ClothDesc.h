#pragma once
#include "physics/layer/PxMath.h"

/// How a cloth is made and how it behaves. Values follow the design's cloth descriptor; the comments say
/// what each becomes in the engine.
struct ClothDesc
{
    enum Flags : unsigned
    {
        kPressure = 1u << 0,
        kGravity = 1u << 1,
        kBending = 1u << 2,
        kTwoWayCollision = 1u << 3,
        kTearable = 1u << 4,
        kValidBounds = 1u << 5,
        kVisualisation = 1u << 6,
    };

    /// Applied to the mesh's points when the cloth is built.
    Real4 orientation;
    Real3 position;
    /// Kept with the cloth; the engine's collision margin stays small so the skin does not float.
    float thickness = 0.01f;
    float bendingStiffness = 1.0f;
    /// The links' stiffness.
    float stretchingStiffness = 1.0f;
    /// Damps the velocity of the cloth's points, scaled down for the engine (see MyCloth).
    float damping = 0.5f;
    float friction = 0.5f;
    /// Pressure of the enclosed air; used only with kPressure.
    float pressure = 1.0f;
    float collisionResponse = 0.2f;
    float attachmentResponse = 0.2f;
    int solverIterations = 5;
    unsigned flags = kGravity;
};

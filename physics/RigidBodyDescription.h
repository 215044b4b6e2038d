#pragma once

/// What a body is created with besides its shape: its mass (0 makes a body that moves only when put).
struct RigidBodyDescription
{
    float mass = 0.0f;
};

#pragma once

/// A vector of three floats as the physics layer and its callers exchange it. Default: (0, 0, 0).
struct Real3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Real3() = default;
    Real3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    bool operator==(const Real3& o) const { return x == o.x && y == o.y && z == o.z; }
};

/// A quaternion, w first. Default: the identity.
struct Real4
{
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Real4() = default;
    Real4(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}
};

#pragma once
#include <stdexcept>
#include <string>

/// A request the physics layer cannot carry out (an invalid description, an actor of another scene).
class PhysicsError : public std::runtime_error
{
public:
    explicit PhysicsError(const std::string& what) : std::runtime_error("physics: " + what) {}
};

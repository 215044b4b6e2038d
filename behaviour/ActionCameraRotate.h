#pragma once
#include <OgreVector.h>

/// A sequence step for scripts: turn the camera to the Euler angles of Destination (degrees).
struct ActionCameraRotate
{
    ActionCameraRotate() = default;
    ActionCameraRotate(const Ogre::Vector3& destination, float duration, float speed)
        : Destination(destination), Duration(duration), Speed(speed)
    {
    }

    Ogre::Vector3 Destination = Ogre::Vector3::ZERO;
    float Duration = 0.0f;
    float Speed = 0.0f;
};

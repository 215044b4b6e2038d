#pragma once
#include <OgreVector.h>

/// A sequence step for scripts: move the camera to Destination, optionally keeping the pet in view.
struct ActionCameraMove
{
    ActionCameraMove() = default;
    ActionCameraMove(const Ogre::Vector3& destination, float duration, float speed, bool lookAtDog)
        : Destination(destination), Duration(duration), Speed(speed), LookAtDog(lookAtDog)
    {
    }

    Ogre::Vector3 Destination = Ogre::Vector3::ZERO;
    float Duration = 0.0f;
    float Speed = 0.0f;
    bool LookAtDog = false;
};

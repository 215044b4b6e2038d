#pragma once
#include <OgreVector.h>

/// A sequence step for scripts: move the pet's window on the desktop by Destination pixels.
struct ActionDogMoveScreen
{
    ActionDogMoveScreen() = default;
    ActionDogMoveScreen(const Ogre::Vector2& destination, float duration, float speed)
        : Destination(destination), Duration(duration), Speed(speed)
    {
    }

    Ogre::Vector2 Destination = Ogre::Vector2::ZERO;
    float Duration = 0.0f;
    float Speed = 0.0f;
};

#pragma once

namespace Ogre
{
struct FrameEvent;
}

/// A timed service that the frame loop advances once per frame, before the network and the pet
/// (sound timers, item timers, window-top walking, the skeleton chain controller).
class IFrameService
{
public:
    virtual ~IFrameService() = default;
    virtual void Update(const Ogre::FrameEvent& event) = 0;
};

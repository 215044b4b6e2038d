#pragma once
#include "app/frame/IFrameService.h"

class CWindowTopMove;

/// The window-top walk as one of the frame loop's per-frame services.
class CWindowTopWalkService : public IFrameService
{
public:
    /// The walk outlives the service (it is a program-wide singleton).
    explicit CWindowTopWalkService(CWindowTopMove& walk) : walk_(walk) {}
    void Update(const Ogre::FrameEvent& event) override;

private:
    CWindowTopMove& walk_;
};

#pragma once
#include "app/frame/IFrameService.h"

/// The skeleton chain controller's frame event: the first of the frame's timed services. Its first frame
/// creates the controller, which then lives until the process ends.
class CBlendMaskService : public IFrameService
{
public:
    void Update(const Ogre::FrameEvent& event) override;

private:
    bool logged_ = false;
};

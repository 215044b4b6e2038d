/*
 * Drives the blend mask controller every frame, and logs on the first frame only, when a log
 * manager exists.
 */
#include "app/frame/CBlendMaskService.h"

#include "presentation/ik/BlendMaskController.h"

#include <OGRE/OgreLogManager.h>

void CBlendMaskService::Update(const Ogre::FrameEvent&)
{
    BlendMaskController::Instance().Update();
    if (logged_)
        return;
    logged_ = true;
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage("BlendMaskController: taking the frame events");
}

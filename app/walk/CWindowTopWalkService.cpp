/*
 * Hands each engine frame's elapsed seconds to the window-top walk it holds.
 */
#include "app/walk/CWindowTopWalkService.h"

#include "app/walk/CWindowTopMove.h"

#include <OGRE/OgreFrameListener.h>

void CWindowTopWalkService::Update(const Ogre::FrameEvent& event)
{
    walk_.Update(event.timeSinceLastFrame);
}

#pragma once
#include "app/HLApplicationHooks.h"

class CMainWindowMessages;

/// Joins the client's subsystems to the 3D application: the frame listener with its services, and the
/// pet window's message queue.
class CClientHooks : public HLApplicationHooks
{
public:
    std::unique_ptr<Ogre::FrameListener> CreateFrameListener(HLApplication& app) override;
};

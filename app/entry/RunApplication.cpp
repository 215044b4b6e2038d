/*
 * Runs the 3D application only when a toolkit application object exists; otherwise it prints a
 * message to stderr and returns. A 3D-engine exception is shown in a task-modal error box, and
 * other exceptions reach the caller.
 */
#include "app/entry/RunApplication.h"

#include "app/HLApplication.h"
#include "app/client/CClientHooks.h"
#include "platform/Services.h"

#include <OGRE/OgreException.h>
#include <QCoreApplication>

#include <cstdio>

int RunApplication(const std::string& /*arguments*/)
{
    if (!QCoreApplication::instance())
    {
        std::fprintf(stderr, "Hearthling: no display to show the pet on.\n");
        return 0;
    }
    try
    {
        HLApplication application(std::make_unique<CClientHooks>());
        application.go();
    }
    catch (const Ogre::Exception& e)
    {
        hl::Services::current().messageBox->show(e.getFullDescription(), "An exception has occured!",
                                                 hl::MB_TASKMODAL | hl::MB_ICONERROR);
    }
    return 0;
}

#include "app/client/RunApplication.h"

#include "app/HLApplication.h"
#include "app/client/CClientHooks.h"
#include "app/client/CClientWiring.h"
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
        // The pet could not be shown (a missing or damaged mesh, material, configuration): the run failed, and
        // the exit status says so as well as the box.
        std::fprintf(stderr, "Hearthling: the pet cannot be shown: %s\n", e.getFullDescription().c_str());
        hl::Services::current().messageBox->show(e.getFullDescription(), "An exception has occured!",
                                                 hl::MB_TASKMODAL | hl::MB_ICONERROR);
        return 1;
    }
    catch (const UnconnectedHooks& e)
    {
        // A join the client never made is this program's fault: it must not start half connected.
        std::fprintf(stderr, "Hearthling: %s\n", e.what());
        return 1;
    }
    return 0;
}

#include "client/RunApplication.h"

#include "app/window/HLApplication.h"
#include "client/CClientHooks.h"
#include "client/CClientWiring.h"
#include "client/CMissingStartContent.h"
#include "platform/Mailslot.h"
#include "platform/PetWindowNames.h"
#include "platform/Services.h"

#include <OGRE/OgreException.h>
#include <QCoreApplication>

#include <cstdio>

namespace
{
/// The title of the box that says the pet cannot be shown.
const char* const kCannotShowTitle = "翻滚仔无法启动";

/// What the user is told: what is wrong in words, the engine's description (without its source position) as the
/// detail, and what to do about it.
std::string CannotShowText(const Ogre::Exception& e)
{
    std::string text = dynamic_cast<const Ogre::FileNotFoundException*>(&e)
                           ? "翻滚仔缺少显示宠物所需的文件，无法启动。"
                           : "翻滚仔无法读取显示宠物所需的文件，无法启动。";
    text += "\n\n" + e.getDescription() + "\n\n请重新启动翻滚仔以更新内容；问题仍在时请重新安装。";
    return text;
}

/// Patchwarden's splash stays on top of everything until the pet says "opened": told there will be no pet, it
/// goes, and cannot cover the box.
void EndLaunchersWait()
{
    hl::WriteMailslot(hl::kTumblekinMailslot, hl::kOpenedNotice, hl::kOpenedNoticeSize);
}
} // namespace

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
        const std::string resource = CMissingStartContent::MissingResource(e.getDescription());
        const std::string text = resource.empty()
                                     ? CannotShowText(e)
                                     : CMissingStartContent::MissingText(CMissingStartContent().FileOf(resource));
        std::fprintf(stderr, "Hearthling: %s\n", text.c_str());
        EndLaunchersWait();
        hl::Services::current().messageBox->show(text, kCannotShowTitle, hl::MB_TASKMODAL | hl::MB_ICONERROR);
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

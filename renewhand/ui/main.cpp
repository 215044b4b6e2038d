// Renewhand, the installer updater: started by the client in the install root with the client's version and an
// optional index into the version list.
#include "renewhand/RenewhandCommandLine.h"
#include "renewhand/ui/CRenewhandDlg.h"

#include "platform/Services.h"
#include "platform/updater/ServerLine.h"
#include "skin/CSkinMessageBox.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>

namespace
{
constexpr const char* kDefaultJumpServer = "http://127.0.0.1:8090";
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // Questions and notices in the dialogs' skin, with the system's Chinese button captions.
    SkinMessageBoxes boxes;
    hl::Services::current().messageBox = &boxes;

    const std::optional<RenewhandCommandLine> line =
        RenewhandCommandLine::Parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!line)
    {
        boxes.show("参数格式不对", "错误", hl::MB_OK);
        return 1;
    }

    RenewhandSettings settings;
    settings.currentVersion = line->currentVersion;
    settings.listIndex = line->listIndex;
    const char* jump = std::getenv("TUMBLEKIN_JUMP_SERVER");
    settings.jumpServer = jump && *jump ? jump : kDefaultJumpServer;
    settings.root = hl::CurrentDirectory();

    // A missing or invalid server line is not reported here: the download then cannot connect, and says so.
    hl::ServerLine server;
    hl::ReadServerFile(server, "UpdateServer.txt", settings.root);
    settings.server =
        InstallerServer{server.ftpHost, server.ftpPort, server.uploadDirectory, server.user, server.password};

    CRenewhandDlg frame(settings);
    frame.show();
    frame.raise();
    frame.activateWindow();
    frame.exec();
    return 0;
}

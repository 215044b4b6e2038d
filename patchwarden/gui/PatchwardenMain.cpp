// Patchwarden: the program the user's shortcut starts. It picks its run from the command line once.
#include "patchwarden/ClientUrlOpener.h"
#include "patchwarden/CommandLine.h"
#include "patchwarden/OneShotRuns.h"
#include "patchwarden/Relaunch.h"
#include "patchwarden/gui/SecondStage.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/updater/ServerLine.h"

#include <QApplication>
#include <clocale>
#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const hl::CommandLine line = hl::CommandLine::Parse(args);
    const std::string root = hl::CurrentDirectory();
    hl::SystemClock clock;
    hl::Services& services = hl::Services::current();
    hl::ClientUrlOpener urls(*services.urls);
    hl::RunContext context{root, clock, urls, std::cerr};

    switch (line.run)
    {
    case hl::CommandLine::Run::Test:
        break;
    case hl::CommandLine::Run::PackIndex:
        hl::OneShotRuns::Publish(".", 1, std::cout);
        break;
    case hl::CommandLine::Run::UnpackIndex:
        hl::OneShotRuns::Publish(".", 2, std::cout);
        break;
    case hl::CommandLine::Run::Download:
        hl::OneShotRuns(context).Download(line.rest);
        break;
    case hl::CommandLine::Run::Upload:
        hl::OneShotRuns(context).Upload(line.rest);
        break;
    case hl::CommandLine::Run::FirstStage:
    {
        hl::PosixProcessStarter starter;
        if (!hl::Relaunch::RelaunchFromCopy(hl::Relaunch::SelfPath(), root, line.passThrough, starter))
            std::cerr << "Patchwarden: could not start " << hl::Relaunch::kCopyName << "\n";
        break;
    }
    case hl::CommandLine::Run::SecondStage:
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        hl::QtMessageBox box;
        hl::Services gui = services;
        gui.messageBox = &box;
        hl::ScopedServices scoped(gui);
        hl::SecondStage(root, line).Run();
        break;
    }
    }
    return 0;
}

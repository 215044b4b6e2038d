// Patchwarden: the program the user's shortcut starts. It picks its run from the command line once.
#include "patchwarden/ClientUrlOpener.h"
#include "patchwarden/CommandLine.h"
#include "patchwarden/OneShotRuns.h"
#include "patchwarden/PatchPaths.h"
#include "patchwarden/Relaunch.h"
#include "patchwarden/gui/SecondStage.h"
#include "platform/Clock.h"
#include "platform/RuntimeDir.h"
#include "platform/Services.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/updater/ServerLine.h"

#include <QApplication>
#include <clocale>
#include <iostream>
#include <unistd.h>

namespace
{
// The install root of the runs that work in it. Started from elsewhere (a menu entry without a working folder),
// Patchwarden moves to its own folder, so that nothing is left in, or read from, a stranger's folder.
std::string InstallRoot()
{
    const std::string current = hl::CurrentDirectory();
    const std::string root = hl::PatchPaths::InstallRootFor(current, hl::Relaunch::SelfPath());
    if (root != current && ::chdir(root.c_str()) != 0)
        return current;
    return root;
}

// The first stage: the copy goes beside the program; an install folder the user cannot write (a system-wide
// install) takes it in the user's runtime folder. False when no copy could be started at all.
bool RelaunchSomewhere(const std::string& root, const hl::CommandLine& line)
{
    hl::PosixProcessStarter starter;
    const std::string self = hl::Relaunch::SelfPath();
    if (hl::Relaunch::RelaunchFromCopy(self, root, line.passThrough, starter))
        return true;
    std::cerr << "Patchwarden: cannot write " << hl::Relaunch::kCopyName << " in " << root << "\n";
    try
    {
        if (hl::Relaunch::RelaunchFromCopy(self, root, line.passThrough, starter, hl::RuntimeDirectory()))
            return true;
    }
    catch (const std::exception& error)
    {
        std::cerr << "Patchwarden: no runtime folder: " << error.what() << "\n";
    }
    std::cerr << "Patchwarden: no copy could be started; running without one\n";
    return false;
}

int RunSecondStage(int argc, char** argv, const std::string& root, const hl::CommandLine& line)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    hl::QtMessageBox box;
    hl::Services gui = hl::Services::current();
    gui.messageBox = &box;
    hl::ScopedServices scoped(gui);
    return hl::SecondStage(root, line).Run();
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const hl::CommandLine line = hl::CommandLine::Parse(args);
    const bool publishing =
        line.run == hl::CommandLine::Run::PackIndex || line.run == hl::CommandLine::Run::UnpackIndex;
    const std::string root = publishing ? hl::CurrentDirectory() : InstallRoot();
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
        if (!RelaunchSomewhere(root, line))
        {
            // The second stage in this process: no parent to wait for, the user's arguments as they came.
            hl::CommandLine here = line;
            here.run = hl::CommandLine::Run::SecondStage;
            here.passThrough.insert(here.passThrough.begin(), {"-", hl::Relaunch::SelfPath()});
            here.direct = !line.passThrough.empty() && line.passThrough.front() == "-direct";
            RunSecondStage(argc, argv, root, here);
        }
        break;
    case hl::CommandLine::Run::SecondStage:
        RunSecondStage(argc, argv, root, line);
        break;
    }
    return 0;
}

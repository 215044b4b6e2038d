// Patchwarden: the program the user's shortcut starts. It picks its run from the command line once.
#include "patchwarden/ClientUrlOpener.h"
#include "patchwarden/CommandLine.h"
#include "patchwarden/OneShotRuns.h"
#include "patchwarden/PatchPaths.h"
#include "patchwarden/Relaunch.h"
#include "patchwarden/SecondStageStart.h"
#include "platform/Clock.h"
#include "platform/RuntimeDir.h"
#include "platform/Services.h"
#include "platform/updater/ServerLine.h"

#include <dlfcn.h>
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

/// The windows live in a module beside the program, loaded only here: the toolkit's libraries take longer to load
/// than the whole first stage. Looked for beside the program the user started (the copy may run from the runtime
/// folder), then in the install root.
using WindowsEntry = int (*)(int, char**, hl::SecondStageStart*);
constexpr const char* kWindowsModule = "libPatchwardenWindows.so";

WindowsEntry LoadWindows(const std::string& root, const hl::CommandLine& line)
{
    std::vector<std::string> folders;
    if (line.passThrough.size() >= 2 && line.passThrough[1].find('/') != std::string::npos)
        folders.push_back(line.passThrough[1].substr(0, line.passThrough[1].rfind('/')));
    folders.push_back(root);
    for (const std::string& folder : folders)
    {
        const std::string path = folder + "/" + kWindowsModule;
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
        {
            std::cerr << "Patchwarden: cannot load " << path << ": " << ::dlerror() << "\n";
            continue;
        }
        // Never unloaded: the toolkit leaves handlers behind that run at the process's end.
        if (auto entry = reinterpret_cast<WindowsEntry>(::dlsym(module, "HlPatchwardenWindows")))
            return entry;
        std::cerr << "Patchwarden: " << path << " has no entry point\n";
    }
    return nullptr;
}

void RunSecondStage(int argc, char** argv, const std::string& root, const hl::CommandLine& line)
{
    // The update starts before the windows load, and runs while they do.
    hl::SecondStageStart start(root, line);
    start.Begin();
    if (WindowsEntry windows = LoadWindows(root, line))
        windows(argc, argv, &start);
    else
    {
        std::cerr << "Patchwarden: no " << kWindowsModule << ": running without windows\n";
        start.FinishWithoutWindows();
    }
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

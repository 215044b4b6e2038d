#include "app/entry/EntryPoint.h"

#include "app/entry/CrashReport.h"
#include "app/entry/CrashSignals.h"
#include "app/settings/CSystemSetting.h"
#include "app/settings/CommandLineSwitches.h"
#include "platform/LaunchMarker.h"
#include "platform/Mailslot.h"
#include "platform/NamedMutex.h"
#include "platform/PetWindowNames.h"
#include "platform/Services.h"
#include "platform/WindowMessage.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
void BringBackRunningPet()
{
    if (!hl::FindWindowByClass(kPetWindowClass))
        return;
    hl::WindowMessage command;
    command.message = WM_COMMAND;
    command.wParam = kBringBackCommand;
    hl::PostWindowMessage(kPetWindowClass, command);
}

void WriteOpened()
{
    hl::WriteMailslot(hl::kTumblekinMailslot, hl::kOpenedNotice, hl::kOpenedNoticeSize);
}

/// The program file of this process, which shows the crash box when a fatal signal ends it.
std::string OwnProgramFile()
{
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

std::string CurrentDirectory()
{
    char cwd[PATH_MAX] = {};
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

/// Without the launch marker the client hands over to Patchwarden, which updates the content first.
bool StartedByPatchwarden(const std::string& fullCommandLine)
{
    if (fullCommandLine.find(hl::kLaunchMarker) != std::string::npos)
        return true;
    // "../Patchwarden" seen from here, started in the install root.
    const std::string cwd = CurrentDirectory();
    const std::string installRoot = cwd.substr(0, cwd.rfind('/'));
    hl::Services& services = hl::Services::current();
    if (!services.processes->start(installRoot + "/Patchwarden", {hl::kLaunchMarker}, installRoot))
        services.messageBox->show("无法启动自动更新程序.\n请联系管理员", "Error", hl::MB_OK);
    return false;
}

} // namespace

std::string JoinCommandLine(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& a : args)
    {
        if (!line.empty())
            line += ' ';
        line += a;
    }
    return line;
}

int LoadSettings(const std::string& commandLine)
{
    // A start script's switches come from the environment (Patchwarden starts the client with the launch marker
    // alone); the command line's own come first, and the first of each switch counts.
    std::string arguments = commandLine;
    if (const char* extra = std::getenv(kSwitchesVariable); extra && *extra)
        arguments += std::string(" ") + extra;
    CSystemSetting& settings = CSystemSetting::Instance();
    std::string path;
    ParseSwitchString(path, "SETTING", arguments);
    // A path the file system cannot take is refused whole rather than cut into another path.
    if (path.size() >= PATH_MAX)
        path.clear();
    // A missing or damaged file leaves the defaults; one that cannot be a settings file at all is told.
    if (settings.LoadConfigFile(path) != 0 && !settings.LastError().empty())
        std::fprintf(stderr, "Hearthling: settings not loaded: %s\n", settings.LastError().c_str());
    settings.ParseCommandLine(arguments);
    SetCrashUserName(settings.currentAccount.name);
    return 0;
}

bool SaveSettings()
{
    CSystemSetting& settings = CSystemSetting::Instance();
    const bool saved = settings.SaveConfigFile(std::string()) == 0;
    if (!saved)
        std::fprintf(stderr, "Hearthling: settings not saved: %s\n", settings.LastError().c_str());
    SetCrashUserName(settings.currentAccount.name);
    return saved;
}

bool SaveSettingsWithin(int timeoutMs)
{
    // The session's end may ask from two threads (the frame loop and the signal's backstop): both wait for one
    // save, never two at once into the same file. The thread is left behind when the file system hangs; the
    // process ends right after this anyway.
    static std::mutex mutex;
    static auto* inFlight = new std::shared_future<bool>(); // never destroyed: other threads may still wait
    std::shared_future<bool> saved;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!inFlight->valid())
        {
            auto done = std::make_shared<std::promise<bool>>();
            *inFlight = done->get_future().share();
            std::thread([done] { done->set_value(SaveSettings()); }).detach();
        }
        saved = *inFlight;
    }
    if (saved.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready)
        return saved.get();
    std::fprintf(stderr, "Hearthling: settings not saved: the save took longer than %d ms\n", timeoutMs);
    return false;
}

int HearthlingMain(const std::string& programPath, const std::vector<std::string>& args,
                   const std::function<int(const std::string& arguments)>& runApplication)
{
    hl::NamedMutex instance(kInstanceMutexName);
    if (instance.result() == hl::NamedMutex::Result::Failed)
    {
        BringBackRunningPet();
        return -1;
    }
    if (instance.result() == hl::NamedMutex::Result::AlreadyExisted)
    {
        BringBackRunningPet();
        WriteOpened();
        return -1;
    }

    const std::string arguments = JoinCommandLine(args);
    if (!StartedByPatchwarden(programPath + " " + arguments))
        return 0;

    LoadSettings(arguments);
    // Failures that no try block catches (faults, std::terminate) take the same crash path.
    CrashSignals::Install(CurrentDirectory(), "WinMain", OwnProgramFile());
    int result = 0;
    try
    {
        result = runApplication(arguments);
        SaveSettings();
    }
    catch (const std::exception& e)
    {
        if (WriteCrashReport(CurrentDirectory(), e.what(), "WinMain") != 1)
            throw;
        CrashHandler(CurrentDirectory());
        return 0;
    }
    instance.close();
    return result;
}

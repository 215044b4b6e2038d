#include "app/entry/CrashReport.h"

#include "platform/Mailslot.h"
#include "platform/Services.h"

#include <atomic>
#include <ctime>
#include <fstream>
#include <mutex>

namespace
{
std::mutex g_nameMutex;
std::string g_crashUserName;
std::atomic<bool> g_reported{false};
constexpr std::size_t kUserNameLimit = 255;

bool IsSafeByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c >= 0x80;
}
} // namespace

std::string SafeFileNamePart(const std::string& name)
{
    std::string safe;
    for (unsigned char c : name)
        safe.push_back(IsSafeByte(c) ? static_cast<char>(c) : '_');
    if (safe.size() > kUserNameLimit)
    {
        std::size_t cut = kUserNameLimit;
        // Never cut inside a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80)
            --cut;
        safe.resize(cut);
    }
    return safe;
}

void SetCrashUserName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    g_crashUserName = SafeFileNamePart(name);
}

std::string GetCrashUserName()
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    return g_crashUserName;
}

int WriteCrashReport(const std::string& folder, const std::string& what, const char* where)
{
    if (g_reported.exchange(true))
        return 0;
    const std::time_t now = std::time(nullptr);
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::ofstream log(folder + "/ERRORLOG.TXT", std::ios::app);
    std::ofstream dump(folder + "/CRASH.DMP", std::ios::binary | std::ios::trunc);
    if (!log || !dump)
        return 0;
    log << stamp << " unhandled failure in " << (where ? where : "?") << ": " << what << "\n";
    dump << "crash " << stamp << "\nwhere " << (where ? where : "?") << "\nwhat " << what << "\n";
    return (log && dump) ? 1 : 0;
}

void CrashHandler(const std::string& currentDirectory)
{
    const std::size_t slash = currentDirectory.rfind('/');
    const std::string installRoot = slash == std::string::npos ? std::string() : currentDirectory.substr(0, slash);
    const std::string copyName = " " + GetCrashUserName() + ".dmp";

    std::ifstream source(currentDirectory + "/CRASH.DMP", std::ios::binary);
    std::ofstream copy(currentDirectory + "/" + copyName, std::ios::binary | std::ios::trunc);
    if (source && copy)
        copy << source.rdbuf();
    copy.close();

    hl::Services::current().processes->start(installRoot + "/Patchwarden", {"-post", "Binaries/" + copyName},
                                             installRoot);
    static const char opened[] = "opened";
    hl::WriteMailslot(hl::kTumblekinMailslot, opened, sizeof opened);
}

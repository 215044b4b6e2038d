/*
 * Keeps the user name used for crash files, grants the single crash report a process may write,
 * and hands a finished dump to the uploader. The name is held twice: a std::string under a mutex
 * for ordinary callers, and a double-buffered fixed copy that CopyCrashUserName reads without
 * locking or allocating. WriteCrashReport claims the one report turn, captures the environment and
 * the current register state, writes the files and shows the crash box. CrashHandler later copies
 * CRASH.DMP under the user's name and starts the upload.
 */
#include "app/entry/CrashReport.h"

#include "app/entry/CrashBox.h"
#include "app/entry/CrashEnvironment.h"
#include "app/entry/CrashReportWriter.h"
#include "app/entry/CrashText.h"
#include "platform/Mailslot.h"
#include "platform/PetWindowNames.h"
#include "platform/Services.h"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <ucontext.h>
#include <unistd.h>

namespace
{
std::mutex g_nameMutex;
std::string g_crashUserName;
// Set by the first TakeCrashReportTurn and never cleared, so later crash paths return early.
std::atomic<bool> g_reported{false};
constexpr std::size_t kUserNameLimit = 255;

/// The name as the signal path reads it: two fixed copies, the current one published by an atomic index,
/// so that a reader never sees a half-written name.
char g_signalSafeNames[2][kUserNameLimit + 1];
std::atomic<int> g_signalSafeIndex{0};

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
    // Example: if the byte at index 255 is a UTF-8 continuation byte, cut moves back to that
    // character's lead byte, so the whole character is dropped rather than split.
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
    // The new name goes into the slot no reader is using and is then published by the index store;
    // the mutex keeps two setters from writing the same slot.
    const int next = 1 - g_signalSafeIndex.load();
    CopyText(g_signalSafeNames[next], sizeof g_signalSafeNames[next], g_crashUserName.c_str());
    g_signalSafeIndex.store(next);
}

std::string GetCrashUserName()
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    return g_crashUserName;
}

void CopyCrashUserName(char* out, std::size_t capacity)
{
    CopyText(out, capacity, g_signalSafeNames[g_signalSafeIndex.load()]);
}

bool TakeCrashReportTurn()
{
    // exchange returns the old value, so only the call that turns false into true gets true.
    return !g_reported.exchange(true);
}

bool DebuggerAttached()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char status[4096];
    // Only the first 4095 bytes are read, leaving room for the terminator.
    const ssize_t n = ::read(fd, status, sizeof status - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    status[n] = '\0';
    static const char key[] = "TracerPid:";
    for (const char* p = status; *p; ++p)
    {
        std::size_t k = 0;
        while (key[k] && p[k] == key[k])
            ++k;
        if (key[k])
            continue;
        p += k;
        while (*p == ' ' || *p == '\t')
            ++p;
        // "TracerPid:\t0" means untraced; a pid starting with 1 to 9 means a tracer is attached.
        return *p >= '1' && *p <= '9';
    }
    return false;
}

int WriteCrashReport(const std::string& folder, const std::string& what, const char* where)
{
    if (!TakeCrashReportTurn())
        return 0;
    CrashEnvironment::Capture(folder, where);
    ucontext_t here;
    ::getcontext(&here);
    CrashEvent event;
    event.context = &here;
    event.failure = what.c_str();
    // With a debugger attached the files are still written, but the box is skipped and 0 returned.
    if (!CrashReportWriter::Write(event) || DebuggerAttached())
        return 0;
    CrashBox::Show();
    return 1;
}

void CrashHandler(const std::string& currentDirectory)
{
    const std::size_t slash = currentDirectory.rfind('/');
    const std::string installRoot = slash == std::string::npos ? std::string() : currentDirectory.substr(0, slash);
    // The copy's name begins with a space, e.g. " <user>.dmp".
    const std::string copyName = " " + GetCrashUserName() + ".dmp";

    std::ifstream source(currentDirectory + "/CRASH.DMP", std::ios::binary);
    std::ofstream copy(currentDirectory + "/" + copyName, std::ios::binary | std::ios::trunc);
    // If CRASH.DMP cannot be opened, the copy is still created, empty, by the truncating open.
    if (source && copy)
        copy << source.rdbuf();
    copy.close();

    // installRoot is the parent of the Binaries folder, so the argument path "Binaries/<copy>" is
    // relative to it.
    hl::Services::current().processes->start(installRoot + "/Patchwarden", {"-post", "Binaries/" + copyName},
                                             installRoot);
    hl::WriteMailslot(hl::kTumblekinMailslot, hl::kOpenedNotice, hl::kOpenedNoticeSize);
}

/*
 * Holds the program-wide settings, built once through the singleton from the system's work
 * directory and filled with defaults. Loading reads hearthling.cfg whole, rejects non-regular and
 * text files, decodes the binary archive into the fields and unscrambles the password. Saving
 * moves a file found unreadable aside, scrambles the password, and writes the encoded archive
 * through a temporary copy. Load, save and switch parsing each hold the recursive mutex shared
 * with the connect and login threads.
 */
#include "app/settings/CSystemSetting.h"

#include "app/settings/CommandLineSwitches.h"
#include "app/settings/SettingsArchive.h"
#include "app/system/CSystem.h"
#include "bus/CMessageSystem.h"
#include "platform/DesktopEntry.h"

#include <loki/Singleton.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kDefaultServer = "127.0.0.1";
constexpr std::size_t kTextProbeBytes = 40960;

template <class T> struct CreateSettings
{
    // The settings need the work directory, so CSystem must already exist when Instance is first
    // called.
    static T* Create() { return new T(CSystem::Instance().GetWorkDirectory()); }
    static void Destroy(T* p) { delete p; }
};

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    try
    {
        // A read error below the stream (EIO, EISDIR) is thrown by the stream buffer, not flagged.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    catch (const std::exception&)
    {
        return false;
    }
    return !in.bad();
}

/// Writes the whole file beside the target and renames it over, so a failed save never leaves half a file.
/// On failure `reason` says which step failed and why.
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    const std::string temp = path + ".tmp";
    // O_TRUNC drops any leftover temporary file, and mode 0600 keeps the new file owner-only from
    // its creation.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        reason = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Write may accept fewer bytes than asked, so the loop resumes at `done`; a return of 0
        // sets no errno and is reported as ENOSPC.
        if (n <= 0)
        {
            reason = "cannot write " + temp + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bool ok = done == bytes.size();
    // The data is flushed to disk before the rename, so the name never points at a file whose
    // bytes are still unwritten.
    if (ok && ::fsync(fd) != 0)
    {
        reason = "cannot write " + temp + ": " + std::strerror(errno);
        ok = false;
    }
    ::close(fd);
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
    {
        reason = "cannot replace " + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok)
    {
        // Any failed step removes the temporary file, and the target keeps its previous content.
        std::remove(temp.c_str());
        return false;
    }
    ::chmod(path.c_str(), 0600);
    return true;
}

void PostLine(int id, const char* first, const char* second)
{
    CMessageSystem::Instance().Post(id, "%s%s", first, second);
}
} // namespace

bool IsTextFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<char> head(kTextProbeBytes);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    const std::streamsize got = in.gcount();
    // An empty or unreadable file is not text. A 100-byte file has all 100 bytes probed, a 1 MB
    // file only its first 40960.
    if (got <= 0)
        return false;
    for (std::streamsize i = 0; i < got; ++i)
        if (head[static_cast<std::size_t>(i)] == '\0')
            return false;
    return true;
}

CSystemSetting::CSystemSetting(const std::string& workDirectory) : workDirectory_(workDirectory)
{
    SetDefaults();
    // SetDefaults leaves the heartbeat interval alone, so only construction sets it and a later
    // reset keeps the current value.
    maxHeartbeatInterval = kDefaultHeartbeatMs;
}

CSystemSetting& CSystemSetting::Instance()
{
    return Loki::SingletonHolder<CSystemSetting, CreateSettings>::Instance();
}

std::pair<int, int> CSystemSetting::SizePreset(int preset)
{
    static const std::pair<int, int> sizes[] = {{240, 180}, {320, 240}, {400, 300}};
    // Out-of-range presets fall back to preset 2: SizePreset(-1) and SizePreset(7) both give 400
    // by 300.
    return sizes[preset >= 0 && preset <= 2 ? preset : 2];
}

void CSystemSetting::SetDefaults()
{
    configPath = workDirectory_ + "/hearthling.cfg";
    ogre = savePassword = autoLogin = offline = false;
    doNotDisturb = 0;
    autoMode = noConfigFile = false;
    accounts.clear();
    currentAccount = UserAccent();
    server = kDefaultServer;
    port = 80;
    logging = false;
    sizePreset = 2;
    pauseGrowth = false;
    timeChoice = 2;
    // The start-up shortcut is an XDG autostart entry named after the product.
    autostart = access((AutostartFolder() + "/翻滚仔.desktop").c_str(), F_OK) == 0;
    skipExitDialog = false;
    dogType = coatIndex = 0;
    mute = false;
    windowSize = SizePreset(2);
}

std::string CSystemSetting::ResolvePath(const std::string& path)
{
    // A non-empty path becomes the settings file for this and every later load or save.
    if (!path.empty())
        configPath = path;
    return configPath;
}

int CSystemSetting::LoadConfigFile(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::string file = ResolvePath(path);
    lastError_.clear();
    if (file.empty())
        return kFailed;
    // Only a regular file is read: a folder makes the stream throw, a pipe or a device could block for ever.
    struct stat info
    {
    };
    // A missing file fails stat and falls through to the read below, which fails and marks
    // noConfigFile.
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    {
        lastError_ = file + ": not a regular file, the default settings are used";
        PostLine(28, lastError_.c_str(), "light red");
        noConfigFile = true;
        return kFailed;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(file, bytes))
    {
        noConfigFile = true;
        return kFailed;
    }
    // A file with no zero byte in its head is taken as text rather than the archive; it is left
    // unloaded and remembered, so the next save moves it aside.
    if (IsTextFile(file.c_str()))
    {
        PostLine(28, "hearthling.cfg ASCII", "light red");
        unreadablePath_ = file;
        return kFailed;
    }
    PostLine(28, "hearthling.cfg二进制", "light red");

    const auto result = SettingsArchive::Decode(SettingsArchive::FromDisk(bytes), *this);
    if (result != SettingsArchive::ReadResult::Complete)
    {
        PostLine(29, "warning!", "hearthling.cfg参数个数不对");
        unreadablePath_ = file;
        // A wrong header fails. Any other incomplete decode keeps the fields it read, finishes
        // loading and returns 0, with the file still marked for moving aside.
        if (result == SettingsArchive::ReadResult::BadHeader)
            return kFailed;
    }
    // The archive stores the password scrambled; it is unscrambled here and scrambled again just
    // before saving.
    currentAccount.UnscramblePassword();
    ApplySizePreset(sizePreset);
    return 0;
}

void CSystemSetting::KeepUnreadableFile()
{
    // Acts only when the unreadable file is the one about to be written. Renaming it to
    // "<path>.bad" and clearing the mark makes this happen once.
    if (unreadablePath_.empty() || unreadablePath_ != configPath)
        return;
    std::rename(unreadablePath_.c_str(), (unreadablePath_ + ".bad").c_str());
    unreadablePath_.clear();
}

int CSystemSetting::SaveConfigFile(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::string file = ResolvePath(path);
    lastError_.clear();
    if (file.empty())
    {
        lastError_ = "no settings file";
        return kFailed;
    }
    KeepUnreadableFile();
    currentAccount.ScramblePassword();
    std::string reason;
    if (!WriteFileAtomically(file, SettingsArchive::ToDisk(SettingsArchive::Encode(*this)), reason))
    {
        lastError_ = file + ": " + reason;
        return kFailed;
    }
    return 0;
}

void CSystemSetting::ParseCommandLine(const std::string& commandLine)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ParseSwitchBool(ogre, "OGRE", commandLine);
    if (ParseSwitchString(currentAccount.name, "USER", commandLine))
    {
        if (ParseSwitchString(currentAccount.password, "PASSWORD", commandLine))
            savePassword = true;
    }
    ParseSwitchBool(savePassword, "SAVEPASSWORD", commandLine);
    ParseSwitchBool(autoLogin, "AUTOLOGIN", commandLine);
    ParseSwitchBool(offline, "NOCONNECT", commandLine);
    ParseSwitchString(server, "IP", commandLine);
    int portValue = 0;
    if (ParseSwitchInt(portValue, "PORT", commandLine))
        port = static_cast<std::uint16_t>(portValue & 0xFFFF);
    ParseSwitchBool(logging, "LOG", commandLine);
}

void CSystemSetting::ApplySizePreset(int preset)
{
    sizePreset = preset;
    // sizePreset keeps any value, but the window size changes only for presets 0 to 2.
    if (preset >= 0 && preset <= 2)
        windowSize = SizePreset(preset);
}

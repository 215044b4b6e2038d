#pragma once
#include "app/settings/UserAccent.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

/// The client's settings: the user's choices kept in hearthling.cfg, the run's own values, and the
/// command-line switches that override the file.
class CSystemSetting
{
public:
    static constexpr int kFailed = static_cast<int>(0x80000001);
    static constexpr int kDefaultHeartbeatMs = 300000;

    /// Builds the defaults; the default file lives in `workDirectory`.
    explicit CSystemSetting(const std::string& workDirectory);

    /// The program-wide settings (created on first use, after the system services).
    static CSystemSetting& Instance();

    void SetDefaults();
    /// 0 on success, kFailed on failure. An empty path means configPath; a non-empty one replaces it.
    int LoadConfigFile(const std::string& path);
    int SaveConfigFile(const std::string& path);
    /// Why the last LoadConfigFile or SaveConfigFile failed ("<path>: <reason>"); empty after a success.
    const std::string& LastError() const { return lastError_; }
    void ParseCommandLine(const std::string& commandLine);
    void ApplySizePreset(int preset);
    bool IsDoNotDisturb() const { return doNotDisturb != 0; }

    /// Serialises the fields shared with the connect and login threads and the saving of the file.
    std::recursive_mutex& Mutex() { return mutex_; }

    /// The pet-window sizes of presets 0, 1 and 2.
    static std::pair<int, int> SizePreset(int preset);

    std::string configPath;
    bool ogre = false;
    bool savePassword = false;
    bool autoLogin = false;
    bool offline = false;
    int doNotDisturb = 0;
    bool autoMode = false;
    bool noConfigFile = false;
    std::vector<UserAccent> accounts;
    UserAccent currentAccount;
    std::string server;
    std::uint16_t port = 80;
    bool logging = false;
    int sizePreset = 2;
    bool pauseGrowth = false;
    int timeChoice = 2;
    bool autostart = false;
    bool skipExitDialog = false;
    int dogType = 0;
    int coatIndex = 0;
    bool mute = false;
    std::pair<int, int> windowSize{400, 300};
    int maxHeartbeatInterval = kDefaultHeartbeatMs;

private:
    std::string ResolvePath(const std::string& path);
    /// Moves an unreadable settings file aside once, before a save would overwrite it.
    void KeepUnreadableFile();

    std::string workDirectory_;
    std::string unreadablePath_;
    std::string lastError_;
    std::recursive_mutex mutex_;
};

/// True when the file exists, is not empty and none of its first min(size, 40960) bytes is 0.
bool IsTextFile(const char* path);

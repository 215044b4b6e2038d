#pragma once
#include "platform/Clock.h"
#include "platform/UrlOpener.h"
#include "platform/updater/ServerLine.h"

#include <ostream>
#include <string>
#include <vector>

namespace hl
{
/// What the one-shot runs of Patchwarden need of the platform.
struct RunContext
{
    /// The install root; "UpdateServer.txt" and the upload account lie here.
    std::string installRoot;
    IClock& clock;
    IUrlOpener& urls;
    std::ostream& log;
};

/// The one-shot runs the client and the publisher start: "-d" downloads, "-post" uploads and the "/a", "/e"
/// publisher indexes. None shows a window; each ends the process.
class OneShotRuns
{
public:
    /// Attempts at connecting, entering a folder and uploading before a run gives up.
    static constexpr int kAttempts = 5;
    static constexpr int kUploadAttempts = 6;
    static constexpr std::uint32_t kPauseMs = 1000;
    /// The longest the attempts to connect (or to enter the server's folder) take together, in real time.
    static constexpr int kAttemptsBudgetSeconds = 30;

    explicit OneShotRuns(RunContext context) : context_(context) {}

    /// Fetches content files for the client and reports through URLs. True when all arrived.
    bool Download(const std::vector<std::string>& files);
    /// Uploads one file ([delete flag] name) to the upload server. True when it was uploaded.
    bool Upload(const std::vector<std::string>& args);
    /// Indexes folder into folder/filelist.xml, packing (mode 1) or unpacking (mode 2) every file.
    static bool Publish(const std::string& folder, int mode, std::ostream& out);

    static bool IsDeleteFlag(const std::string& arg);

    /// The user's settings file in the install root; "-post" never uploads it.
    static constexpr const char* kSettingsFile = "hearthling.cfg";

private:
    ServerLine ReadServer() const;
    bool ConnectWithRetries(class FtpClient& ftp, const std::string& host, int port, const std::string& user,
                            const std::string& password);
    bool EnterWithRetries(class FtpClient& ftp, const std::string& directory);
    /// The file a "-post" name stands for, when it is a regular file inside the install root and not the settings;
    /// isLink tells that the name itself is a link (which then is not deleted).
    bool UploadablePath(const std::string& name, std::string& local, bool& isLink) const;

    RunContext context_;
};
} // namespace hl

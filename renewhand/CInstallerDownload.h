#pragma once
#include "renewhand/DownloadTask.h"
#include "renewhand/UpdateEntry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace hl
{
class FtpClient;
}

/// Fetches one installer over FTP into "<root>/updateFiles", resuming a partial file, and accepts it only when
/// its size and MD5 match the version list.
class CInstallerDownload
{
public:
    enum Result
    {
        Done = 0,         ///< the installer is complete and verified
        NoConnection = 1, ///< the server or its installer directory could not be reached
        Failed = 2,       ///< the transfer ended short or the file did not verify
    };
    /// Called about once a second during a transfer, and once at its end, on the downloading thread.
    using Progress = std::function<void(const DownloadTask& task, double bytesPerSecond)>;

    /// root: the install root; cancel (may be null) stops a transfer soon after it is set.
    CInstallerDownload(std::string root, Progress progress, const std::atomic<bool>* cancel = nullptr);

    /// One attempt: connects, enters directory, transfers the entry's file and verifies it. A file that does not
    /// verify is removed, so the next attempt starts from the beginning.
    Result DownloadOne(const std::string& directory, const UpdateEntry& entry, const std::string& host, int port,
                       const std::string& user, const std::string& password);

    /// Where the entry's installer lies once downloaded.
    std::string LocalPath(const std::string& fileName) const;
    /// The last task, as the page shows it.
    const DownloadTask& Task() const { return task_; }

    /// Connection and directory attempts before giving up, 1000 ms apart.
    static constexpr int kConnectAttempts = 5;
    /// Transfer starts before giving up, 1000 ms apart.
    static constexpr int kStartAttempts = 5;

private:
    Result DownloadUpdateFile(const std::string& fileName, const std::string& directory);
    /// Connects and enters the directory, a few times; false when that never worked.
    bool Reach(hl::FtpClient& ftp, const std::string& directory);
    /// Transfers the file into local from byte `existing` on, starting again a few times when it never got going.
    bool Fetch(hl::FtpClient& ftp, const std::string& fileName, const std::string& local, std::uint64_t existing);
    bool Stopped() const { return cancel_ && cancel_->load(); }
    bool Verify(const UpdateEntry& entry) const;

    std::string root_;
    Progress progress_;
    const std::atomic<bool>* cancel_;
    DownloadTask task_;
};

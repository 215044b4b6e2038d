/*
 * Fetches one installer over FTP into "<root>/updateFiles". DownloadOne resets task_, rejects any
 * file name that is not bare, and calls DownloadUpdateFile. That method connects through Reach,
 * asks the server for the size, decides whether to resume a local file, and transfers through
 * Fetch. Fetch installs callbacks on the FTP client that count bytes into task_, report progress
 * at most once per second, and stop the transfer on cancel. Verify then checks the size and
 * compares MD5 digests. task_ is the shared state that the progress callback and Task() read.
 */
#include "renewhand/CInstallerDownload.h"

#include "renewhand/VersionList.h"

#include "platform/FtpClient.h"
#include "platform/MD5.h"
#include "platform/Services.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kDownloadFolder = "updateFiles";
constexpr long kConnectTimeoutMs = 3000;
constexpr std::uint32_t kRetryPauseMs = 1000;
constexpr std::uint32_t kReportEveryMs = 1000;
// A transfer that brings less than one byte a second for this long has stalled.
constexpr long kStallSeconds = 30;

// Any error, including a missing file, yields 0, so the caller treats that file as empty and does
// not resume it.
std::uint64_t LocalSize(const fs::path& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

std::string FileDigest(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    hl::MD5 md5;
    char buffer[64 * 1024];
    // Reads in 64 KiB blocks; the last, shorter block is still hashed through gcount().
    while (in)
    {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0)
            md5.update(reinterpret_cast<const unsigned char*>(buffer), static_cast<unsigned>(in.gcount()));
    }
    return md5.hex_digest();
}

std::string Lower(std::string text)
{
    // Each character is passed as unsigned char so that bytes above 127 never reach tolower as
    // negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return text;
}

// A transfer that never got going (nothing arrived and the server was not sure the file is missing) is worth
// starting again.
bool IsStartFailure(hl::FtpClient::Error error)
{
    // Every other error is final and gets no new start.
    return error == hl::FtpClient::Error::NoConnection || error == hl::FtpClient::Error::Transfer;
}
} // namespace

CInstallerDownload::CInstallerDownload(std::string root, Progress progress, const std::atomic<bool>* cancel)
    : root_(std::move(root)), progress_(std::move(progress)), cancel_(cancel)
{
}

std::string CInstallerDownload::LocalPath(const std::string& fileName) const
{
    return (fs::path(root_) / kDownloadFolder / fileName).string();
}

CInstallerDownload::Result CInstallerDownload::DownloadOne(const std::string& directory, const UpdateEntry& entry,
                                                           const std::string& host, int port, const std::string& user,
                                                           const std::string& password)
{
    // Reset first so that no byte counts or totals from an earlier attempt carry over.
    task_ = DownloadTask{};
    task_.host = host;
    task_.port = port;
    task_.user = user;
    task_.password = password;
    // The name comes from the network: it must stay inside the download folder whatever the caller checked.
    if (!VersionList::IsBareFileName(entry.fileName))
        return Failed;

    const Result result = DownloadUpdateFile(entry.fileName, directory);
    if (result != Done)
        return result;
    if (Verify(entry))
        return Done;
    std::cerr << "Renewhand: " << entry.fileName << " does not match the version list; it is fetched again\n";
    std::error_code ec;
    // The bad file is removed so the next attempt does not resume from its bytes.
    fs::remove(LocalPath(entry.fileName), ec);
    return Failed;
}

bool CInstallerDownload::Reach(hl::FtpClient& ftp, const std::string& directory)
{
    hl::IClock& clock = *hl::Services::current().clock;
    // Bounded: an unreachable server and an installer directory that cannot be entered both end here.
    for (int attempt = 0; attempt < kConnectAttempts && !Stopped(); ++attempt)
    {
        // The pause comes only between attempts: five attempts mean at most four pauses of 1000
        // ms.
        if (attempt > 0)
            clock.sleepMs(kRetryPauseMs);
        // Connecting and entering the directory must both succeed in the same attempt.
        if (ftp.Connect(task_.host, task_.port, task_.user, task_.password) && ftp.SetDirectory(directory))
            return true;
        std::cerr << "Renewhand: FTP " << task_.host << ":" << task_.port << ": " << ftp.LastMessage() << "\n";
    }
    return false;
}

bool CInstallerDownload::Fetch(hl::FtpClient& ftp, const std::string& fileName, const std::string& local,
                               std::uint64_t existing)
{
    hl::IClock& clock = *hl::Services::current().clock;
    std::uint32_t lastReportMs = clock.nowMs();
    // Adds each received chunk to task_.received, capped at UINT32_MAX rather than wrapping.
    ftp.onReceived = [this](std::uint64_t bytes)
    { task_.received = static_cast<std::uint32_t>(std::min<std::uint64_t>(task_.received + bytes, UINT32_MAX)); };
    // The client calls this during the transfer. It reports at most once every 1000 ms, and the
    // unsigned subtraction stays correct if nowMs wraps. Returning false stops the transfer once
    // cancel is set.
    ftp.keepGoing = [this, &ftp, &clock, &lastReportMs]
    {
        const std::uint32_t nowMs = clock.nowMs();
        if (nowMs - lastReportMs >= kReportEveryMs)
        {
            lastReportMs = nowMs;
            if (progress_)
                progress_(task_, ftp.DownloadRate());
        }
        return !Stopped();
    };
    bool done = false;
    for (int attempt = 0; attempt < kStartAttempts && !Stopped(); ++attempt)
    {
        if (attempt > 0)
            clock.sleepMs(kRetryPauseMs);
        // Each start counts again from the resume point, so bytes from a failed start are not
        // counted twice.
        task_.received = static_cast<std::uint32_t>(existing);
        done = ftp.GetFile(fileName, local, existing > 0);
        const std::uint64_t now = LocalSize(local);
        // After the attempt, the count is taken from the real file size rather than from the
        // callbacks.
        task_.received = static_cast<std::uint32_t>(std::min<std::uint64_t>(now, UINT32_MAX));
        if (progress_)
            progress_(task_, ftp.DownloadRate());
        // Retry only a transfer that never got going; one that broke off was resumed by the client already.
        if (done || now > existing || !IsStartFailure(ftp.LastError()))
            break;
    }
    // Cleared because both callbacks hold references to lastReportMs and clock, and lastReportMs
    // ends with this call.
    ftp.onReceived = nullptr;
    ftp.keepGoing = nullptr;
    return done;
}

CInstallerDownload::Result CInstallerDownload::DownloadUpdateFile(const std::string& fileName,
                                                                  const std::string& directory)
{
    hl::IClock& clock = *hl::Services::current().clock;
    hl::FtpClient ftp;
    ftp.connectTimeoutMs = kConnectTimeoutMs;
    ftp.stallSeconds = kStallSeconds;
    ftp.pauseBeforeResume = [&clock] { clock.sleepMs(kRetryPauseMs); };
    if (!Reach(ftp, directory))
        return NoConnection;

    std::uint64_t reported = 0;
    // A size the server does not report becomes 0; total is then set to 1, so it is never 0 and 1
    // stands for an unknown size.
    const std::uint32_t serverSize =
        ftp.GetSize(fileName, reported) ? static_cast<std::uint32_t>(std::min<std::uint64_t>(reported, UINT32_MAX)) : 0;
    task_.total = serverSize == 0 ? 1 : serverSize;

    const fs::path folder = fs::path(root_) / kDownloadFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder))
    {
        std::cerr << "Renewhand: cannot create " << folder << ": " << ec.message() << "\n";
        return Failed;
    }
    const fs::path local = folder / fileName;

    // Only a partial file shorter than the server's is resumed; anything else starts again from nothing.
    std::uint64_t existing = LocalSize(local);
    // A local file of exactly the server's size, for example 1000 of 1000 bytes, counts as done
    // without a transfer; DownloadOne still verifies it.
    if (serverSize > 0 && existing == serverSize)
    {
        task_.received = serverSize;
        if (progress_)
            progress_(task_, 0.0);
        return Done;
    }
    // A local file larger than the server's (for example 1200 of 1000) or an unknown server size
    // makes the download start from byte 0.
    if (serverSize == 0 || existing > serverSize)
        existing = 0;

    if (Fetch(ftp, fileName, local.string(), existing))
    {
        std::cout << "File Downloaded!" << std::endl;
        return Done;
    }
    std::cout << ftp.LastMessage() << std::endl;
    // A Fetch that reports failure still counts as Done when the file reached the total; with
    // total 1, any non-empty file passes, and Verify decides.
    return LocalSize(local) < task_.total ? Failed : Done;
}

bool CInstallerDownload::Verify(const UpdateEntry& entry) const
{
    const fs::path local = LocalPath(entry.fileName);
    const std::uint64_t bytes = LocalSize(local);
    // The list's size is only the figure shown to the user (publishers round it as they like): the digest decides.
    if (bytes == 0)
        return false;
    // The size is compared only when the server reported one; a total of 1 skips the check.
    if (task_.total > 1 && bytes != task_.total)
        return false;
    // The hex digests are compared without regard to case.
    return Lower(FileDigest(local)) == Lower(entry.md5);
}

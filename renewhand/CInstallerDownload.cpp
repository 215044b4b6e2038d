#include "renewhand/CInstallerDownload.h"

#include "renewhand/VersionList.h"

#include "platform/MD5.h"
#include "platform/Services.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kDownloadFolder = "updateFiles";
constexpr long kConnectTimeoutMs = 3000;
constexpr long kProbeTimeoutMs = 15000;
constexpr std::uint32_t kRetryPauseMs = 1000;
constexpr std::uint32_t kReportEveryMs = 1000;
// A transfer that brings less than one byte a second for this long has stalled.
constexpr long kStallSeconds = 30;

struct CurlDeleter
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

CurlPtr NewCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlPtr(curl_easy_init());
}

std::string Escape(CURL* c, const std::string& piece)
{
    char* escaped = curl_easy_escape(c, piece.c_str(), static_cast<int>(piece.size()));
    std::string text = escaped ? escaped : "";
    curl_free(escaped);
    return text;
}

// "ftp://host:port/<dir>/": every piece of the directory escaped; a leading "/" names the server's root.
std::string DirectoryUrl(CURL* c, const DownloadTask& task, const std::string& directory)
{
    std::string url = "ftp://" + task.host + ":" + std::to_string(task.port) + "/";
    if (!directory.empty() && directory.front() == '/')
        url += "%2F";
    std::size_t from = 0;
    while (from < directory.size())
    {
        std::size_t end = directory.find('/', from);
        if (end == std::string::npos)
            end = directory.size();
        if (end > from)
            url += Escape(c, directory.substr(from, end - from)) + "/";
        from = end + 1;
    }
    return url;
}

// FTP answers to a request without body come as header text through the write callback: nothing to keep.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

void CommonOptions(CURL* c, const DownloadTask& task, const std::string& url)
{
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    if (!task.user.empty())
    {
        curl_easy_setopt(c, CURLOPT_USERNAME, task.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, task.password.c_str());
    }
}

enum class Probe
{
    Ok,
    NoServer,
    NoFolder,
};

// Connects, logs in and enters the directory, transferring nothing.
Probe ProbeDirectory(const DownloadTask& task, const std::string& directory)
{
    CurlPtr curl = NewCurl();
    if (!curl)
        return Probe::NoServer;
    CommonOptions(curl.get(), task, DirectoryUrl(curl.get(), task, directory));
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kProbeTimeoutMs);
    const CURLcode rc = curl_easy_perform(curl.get());
    if (rc == CURLE_OK)
        return Probe::Ok;
    std::cerr << "Renewhand: FTP " << task.host << ":" << task.port << ": " << curl_easy_strerror(rc) << "\n";
    return rc == CURLE_REMOTE_ACCESS_DENIED ? Probe::NoFolder : Probe::NoServer;
}

// The file's size on the server, 0 when it reports none.
std::uint32_t RemoteSize(const DownloadTask& task, const std::string& url)
{
    CurlPtr curl = NewCurl();
    if (!curl)
        return 0;
    CommonOptions(curl.get(), task, url);
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kProbeTimeoutMs);
    curl_off_t length = -1;
    if (curl_easy_perform(curl.get()) != CURLE_OK ||
        curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length <= 0)
        return 0;
    return static_cast<std::uint32_t>(std::min<curl_off_t>(length, UINT32_MAX));
}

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
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return text;
}

// State of one running transfer, seen by libcurl's callbacks.
struct Transfer
{
    DownloadTask* task;
    const CInstallerDownload::Progress* progress;
    const std::atomic<bool>* cancel;
    std::FILE* out;
    std::uint32_t existing;
    std::uint32_t lastReportMs;
    CURL* curl;
};

std::size_t WriteChunk(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    return std::fwrite(data, size, count, transfer->out) * size;
}

double RateOf(CURL* curl)
{
    curl_off_t rate = 0;
    curl_easy_getinfo(curl, CURLINFO_SPEED_DOWNLOAD_T, &rate);
    return static_cast<double>(rate);
}

int OnProgress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    transfer->task->received = static_cast<std::uint32_t>(std::min<curl_off_t>(transfer->existing + now, UINT32_MAX));
    const std::uint32_t nowMs = hl::Services::current().clock->nowMs();
    if (nowMs - transfer->lastReportMs >= kReportEveryMs)
    {
        transfer->lastReportMs = nowMs;
        if (*transfer->progress)
            (*transfer->progress)(*transfer->task, RateOf(transfer->curl));
    }
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

bool IsStartFailure(CURLcode rc)
{
    switch (rc)
    {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return true;
    default:
        return false;
    }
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
    fs::remove(LocalPath(entry.fileName), ec);
    return Failed;
}

bool CInstallerDownload::Reach(const std::string& directory)
{
    hl::IClock& clock = *hl::Services::current().clock;
    // Bounded: an unreachable server and an installer directory that cannot be entered both end here.
    for (int attempt = 0; attempt < kConnectAttempts && !Stopped(); ++attempt)
    {
        if (attempt > 0)
            clock.sleepMs(kRetryPauseMs);
        if (ProbeDirectory(task_, directory) == Probe::Ok)
            return true;
    }
    return false;
}

int CInstallerDownload::Fetch(const std::string& url, const std::string& local, std::uint64_t existing)
{
    hl::IClock& clock = *hl::Services::current().clock;
    CURLcode rc = CURLE_FAILED_INIT;
    for (int attempt = 0; attempt < kStartAttempts && !Stopped(); ++attempt)
    {
        if (attempt > 0)
            clock.sleepMs(kRetryPauseMs);
        std::unique_ptr<std::FILE, FileCloser> out(std::fopen(local.c_str(), existing > 0 ? "ab" : "wb"));
        CurlPtr curl = NewCurl();
        if (!out || !curl)
        {
            std::cerr << "Renewhand: cannot write " << local << "\n";
            return CURLE_WRITE_ERROR;
        }
        Transfer transfer{&task_,        &progress_, cancel_, out.get(), static_cast<std::uint32_t>(existing),
                          clock.nowMs(), curl.get()};
        task_.received = static_cast<std::uint32_t>(existing);
        CommonOptions(curl.get(), task_, url);
        curl_easy_setopt(curl.get(), CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(existing));
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &WriteChunk);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        rc = curl_easy_perform(curl.get());
        out.reset();
        const std::uint64_t now = LocalSize(local);
        task_.received = static_cast<std::uint32_t>(std::min<std::uint64_t>(now, UINT32_MAX));
        if (progress_)
            progress_(task_, RateOf(curl.get()));
        // Retry only a transfer that never got going; one that broke off is resumed by the next attempt.
        if (rc == CURLE_OK || now > existing || !IsStartFailure(rc))
            break;
    }
    return rc;
}

CInstallerDownload::Result CInstallerDownload::DownloadUpdateFile(const std::string& fileName,
                                                                  const std::string& directory)
{
    if (!Reach(directory))
        return NoConnection;

    CurlPtr curl = NewCurl();
    if (!curl)
        return Failed;
    const std::string url = DirectoryUrl(curl.get(), task_, directory) + Escape(curl.get(), fileName);
    const std::uint32_t serverSize = RemoteSize(task_, url);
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
    if (serverSize > 0 && existing == serverSize)
    {
        task_.received = serverSize;
        if (progress_)
            progress_(task_, 0.0);
        return Done;
    }
    if (serverSize == 0 || existing > serverSize)
        existing = 0;

    const auto rc = static_cast<CURLcode>(Fetch(url, local.string(), existing));
    if (rc == CURLE_OK)
    {
        std::cout << "File Downloaded!" << std::endl;
        return Done;
    }
    std::cout << curl_easy_strerror(rc) << std::endl;
    return LocalSize(local) < task_.total ? Failed : Done;
}

bool CInstallerDownload::Verify(const UpdateEntry& entry) const
{
    const fs::path local = LocalPath(entry.fileName);
    const std::uint64_t bytes = LocalSize(local);
    // The list's size is only the figure shown to the user (publishers round it as they like): the digest decides.
    if (bytes == 0)
        return false;
    if (task_.total > 1 && bytes != task_.total)
        return false;
    return Lower(FileDigest(local)) == Lower(entry.md5);
}

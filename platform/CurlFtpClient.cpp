/*
 * Drives FTP transfers through one reusable libcurl easy handle that Connect creates and Close
 * frees; until Connect succeeds, every other request returns false. Each request first calls
 * Prepare to reset the handle and set the shared options, then adds its own options and hands the
 * handle to Run. Run steps the handle through a multi handle that is kept between requests.
 * Perform turns libcurl's result into lastError_ and lastMessage_. The server address, credentials
 * and current directory stored by Connect and SetDirectory are used to build every request's
 * address through UrlFor.
 */
#include "platform/FtpClient.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace hl
{
namespace
{
// GetFile makes at most this many transfers: the first one plus up to two resumes or restarts.
constexpr int kResumeAttempts = 3;
/// How long a transfer waits at most before libcurl is asked to go on (see FtpClient::Run).
constexpr int kIdleLookMs = 5;

// Casts the untyped pointer the client keeps back to libcurl's easy handle type.
CURL* Curl(void* handle)
{
    return static_cast<CURL*>(handle);
}

// Escapes each slash-separated segment on its own, so slashes stay path separators: "a b/c"
// becomes "a%20b/c". The "<=" bound also handles a trailing slash, so "dir/" stays "dir/", and an
// empty path gives "".
std::string EscapePath(CURL* curl, const std::string& path)
{
    std::string out;
    std::string::size_type start = 0;
    while (start <= path.size())
    {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        char* escaped = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
        out += escaped ? escaped : "";
        curl_free(escaped);
        if (end < path.size())
            out += '/';
        start = end + 1;
    }
    return out;
}

// The local file being written and the bytes it may still take.
struct Sink
{
    // The open local file the received bytes are appended to.
    std::FILE* file;
    // Bytes the file may still take: maxBytes minus what was already on disk before this attempt.
    std::uint64_t room;
    // Set when a chunk was refused for lack of room, so GetFile reports TooLarge rather than a
    // plain write error.
    bool overflowed = false;
};

// A chunk that does not fit whole is refused entirely, so none of it is written. A return value
// below the chunk's size, including a short fwrite, makes libcurl end the transfer with a write
// error.
size_t WriteToFile(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const std::uint64_t bytes = static_cast<std::uint64_t>(size) * count;
    if (bytes > sink->room)
    {
        sink->overflowed = true;
        return 0; // ends the transfer with a write error
    }
    sink->room -= bytes;
    return std::fwrite(data, 1, bytes, sink->file);
}

// Accepts and drops any bytes a size probe receives, reporting all of them taken so the probe does
// not fail.
size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Returns 0 when stat fails, for example when the file is missing, so a missing file counts as
// nothing to resume from.
std::uint64_t FileSize(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// These are the results of a transfer that broke off or timed out partway. GetFile resumes after
// them and ends at once after any other failure.
bool IsBreak(CURLcode code)
{
    return code == CURLE_PARTIAL_FILE || code == CURLE_OPERATION_TIMEDOUT || code == CURLE_RECV_ERROR ||
           code == CURLE_GOT_NOTHING || code == CURLE_FTP_ACCEPT_TIMEOUT;
}
} // namespace

// Per-transfer state for the progress callback. seen holds the byte count already passed to
// onReceived, so only the growth since the last call is reported.
struct FtpClient::Progress
{
    FtpClient* self;
    curl_off_t seen = 0;
};

// The pause between GetFile attempts when no other pause is set: one second.
void FtpClient::DefaultPause()
{
    SystemClock().sleepMs(1000);
}

// A static once_flag runs curl_global_init a single time per process, however many clients are
// built.
FtpClient::FtpClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

FtpClient::~FtpClient()
{
    Close();
}

int FtpClient::Run()
{
    // libcurl's own loop (curl_easy_perform) waits a whole second whenever a step leaves it neither a socket nor a
    // timer to wait for, as when an FTP data connection is about to be opened after the server's passive-mode
    // answer: one or two such seconds per file. This loop asks it to go on after a few milliseconds instead; a
    // transfer that moves data still wakes it at once.
    CURL* curl = Curl(handle_);
    // The multi handle is created on first use and kept until Close, so a later request can reuse
    // the connection it holds.
    if (!multi_)
        multi_ = curl_multi_init();
    CURLM* multi = static_cast<CURLM*>(multi_);
    // If the multi handle cannot be made or will not take the easy handle, the transfer runs
    // through libcurl's blocking loop instead.
    if (!multi || curl_multi_add_handle(multi, curl) != CURLM_OK)
        return curl_easy_perform(curl);
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running > 0)
    {
        // keepGoing is asked before every step. A false answer stops the loop and reports
        // CURLE_ABORTED_BY_CALLBACK.
        if (keepGoing && !keepGoing())
        {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK)
        {
            // CURLE_SEND_ERROR is not a break code, so GetFile does not retry a failure of the
            // multi step.
            result = CURLE_SEND_ERROR;
            break;
        }
        if (running > 0 && curl_multi_poll(multi, nullptr, 0, kIdleLookMs, nullptr) != CURLM_OK)
        {
            // A failed wait is reported as CURLE_RECV_ERROR, which IsBreak counts as a break, so
            // GetFile resumes after it.
            result = CURLE_RECV_ERROR;
            break;
        }
    }
    int left = 0;
    // The finished transfer's own result replaces the loop's result. The exception is an abort by
    // keepGoing, which stays reported as an abort.
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl && result != CURLE_ABORTED_BY_CALLBACK)
            result = message->data.result;
    // The easy handle is detached so the next request can reset it and add it again.
    curl_multi_remove_handle(multi, curl);
    return result;
}

void FtpClient::Prepare(const std::string& url)
{
    CURL* curl = Curl(handle_);
    // The reset clears every option the previous request set, such as NOBODY, the write callback
    // and the resume offset. Each request must therefore call Prepare before setting its own
    // options.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, 30L);
    // A transfer that stays under lowSpeedBytes per second for stallSeconds ends with
    // CURLE_OPERATION_TIMEDOUT, which GetFile treats specially.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // With no user name, libcurl logs in with its own anonymous default.
    if (!user_.empty())
    {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    }
}

// Returns true only for CURLE_OK. Any failure keeps libcurl's message text and is sorted into
// NotFound, NoConnection or Transfer. For example, CURLE_LOGIN_DENIED becomes NoConnection.
bool FtpClient::Perform(int code)
{
    const CURLcode result = static_cast<CURLcode>(code);
    if (result == CURLE_OK)
    {
        lastError_ = Error::None;
        lastMessage_.clear();
        return true;
    }
    lastMessage_ = curl_easy_strerror(result);
    switch (result)
    {
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
        lastError_ = Error::NotFound;
        break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        lastError_ = Error::NoConnection;
        break;
    default:
        lastError_ = Error::Transfer;
        break;
    }
    return false;
}

std::string FtpClient::UrlFor(const std::string& remoteName) const
{
    // "%2F" makes the path start at the server's root instead of the login directory.
    if (!directory_.empty() && directory_.front() == '/')
        return base_ + "%2F" + EscapePath(Curl(handle_), directory_.substr(1) + remoteName);
    // directory_ is either empty or ends in "/", so the name can be appended directly. With
    // directory_ "/pub/" and name "a.txt", the address is base_ + "%2Fpub/a.txt".
    return base_ + EscapePath(Curl(handle_), directory_ + remoteName);
}

// libcurl's average download speed for the last transfer on the handle, in bytes per second. It is
// 0 when there is no handle.
double FtpClient::DownloadRate() const
{
    curl_off_t rate = 0;
    if (handle_)
        curl_easy_getinfo(Curl(handle_), CURLINFO_SPEED_DOWNLOAD_T, &rate);
    return static_cast<double>(rate);
}

// Any earlier session is closed first. The connection is then checked by a body-less request on
// the root address, which makes libcurl log in.
bool FtpClient::Connect(const std::string& host, int port, const std::string& user, const std::string& password)
{
    Close();
    // These characters would change how the host part of the address is read, so such a host is
    // refused before any network use.
    if (host.empty() || port <= 0 || port > 65535 || host.find_first_of("/@?# ") != std::string::npos)
    {
        lastError_ = Error::NoConnection;
        lastMessage_ = "no valid server";
        return false;
    }
    handle_ = curl_easy_init();
    if (!handle_)
        return false;
    base_ = "ftp://" + host + ":" + std::to_string(port) + "/";
    user_ = user;
    password_ = password;
    directory_.clear();
    Prepare(base_);
    curl_easy_setopt(Curl(handle_), CURLOPT_NOBODY, 1L);
    // Every failure here is reported as NoConnection, whatever libcurl returned, and the handle is
    // freed.
    if (!Perform(Run()))
    {
        lastError_ = Error::NoConnection;
        Close();
        return false;
    }
    return true;
}

// Normalises the path before probing it. Backslashes become slashes, empty segments are dropped,
// and each kept segment ends in "/". For example, "\pub\\files" becomes "/pub/files/", and an
// empty text means the login directory. A failed probe restores the previous directory.
bool FtpClient::SetDirectory(const std::string& directory)
{
    if (!handle_)
        return false;
    std::string wanted = directory;
    for (char& c : wanted)
        if (c == '\\')
            c = '/';
    // One leading "/" for the root; empty segments are dropped.
    const bool fromRoot = !wanted.empty() && wanted.front() == '/';
    std::string segments;
    std::string::size_type start = 0;
    while (start < wanted.size())
    {
        std::string::size_type end = wanted.find('/', start);
        if (end == std::string::npos)
            end = wanted.size();
        if (end > start)
            segments += wanted.substr(start, end - start) + "/";
        start = end + 1;
    }
    wanted = (fromRoot ? "/" : "") + segments;
    const std::string saved = directory_;
    directory_ = wanted;
    Prepare(UrlFor(""));
    curl_easy_setopt(Curl(handle_), CURLOPT_NOBODY, 1L);
    if (Perform(Run()))
        return true;
    directory_ = saved;
    return false;
}

// Safe to call repeatedly: both pointers are cleared after being freed.
void FtpClient::Close()
{
    if (handle_)
        curl_easy_cleanup(Curl(handle_));
    handle_ = nullptr;
    // After the easy handle: the kept connection goes with the multi handle.
    if (multi_)
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
}

// The size is set to 0 first, so it stays 0 on every failure. A server that names no length gives
// -1, which is reported as NotFound.
bool FtpClient::GetSize(const std::string& remoteName, std::uint64_t& size)
{
    size = 0;
    if (!handle_)
        return false;
    Prepare(UrlFor(remoteName));
    CURL* curl = Curl(handle_);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    if (!Perform(Run()))
        return false;
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0)
    {
        lastError_ = Error::NotFound;
        return false;
    }
    size = static_cast<std::uint64_t>(length);
    return true;
}

// Each attempt opens the local file, sets the resume offset to the bytes already there, runs the
// transfer and then sorts the result. An overflow or a write failure ends the call. A resume the
// server rejects restarts from byte 0. A break code leads to a resumed attempt. Any other failure
// ends the call.
bool FtpClient::GetFile(const std::string& remoteName, const std::string& localPath, bool resume,
                        std::uint64_t maxBytes)
{
    if (!handle_)
        return false;
    for (int attempt = 0; attempt < kResumeAttempts; ++attempt)
    {
        // The pause comes only between attempts, never before the first.
        if (attempt > 0 && pauseBeforeResume)
            pauseBeforeResume();
        // For example, resuming with 4000 bytes on disk and maxBytes 10000 leaves a room of 6000.
        const std::uint64_t have = resume ? FileSize(localPath) : 0;
        if (have > maxBytes)
        {
            lastError_ = Error::TooLarge;
            lastMessage_ = "file larger than allowed";
            return false;
        }
        Sink sink{nullptr, maxBytes - have};
        // The file is appended to only when there are bytes to continue from. Otherwise it is
        // truncated, even when a resume was asked for.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(localPath.c_str(), have ? "ab" : "wb"),
                                                             std::fclose);
        if (!file)
        {
            lastError_ = Error::Transfer;
            lastMessage_ = "cannot write " + localPath;
            return false;
        }
        Prepare(UrlFor(remoteName));
        CURL* curl = Curl(handle_);
        Progress progress{this};
        sink.file = file.get();
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(have));
        // Without the size libcurl cannot resume (it sends no REST), so a continued fetch still asks for it.
        if (!trustServerSize && have == 0)
            curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
        // The "+" turns the captureless lambda into a plain function pointer, which
        // curl_easy_setopt's variable arguments need.
        curl_easy_setopt(
            curl, CURLOPT_XFERINFOFUNCTION,
            +[](void* data, curl_off_t, curl_off_t now, curl_off_t, curl_off_t) -> int
            {
                auto* p = static_cast<Progress*>(data);
                // Only growth is reported. For example, calls seeing 1000 and then 2500 bytes pass
                // 1000 and then 1500 to onReceived.
                if (now > p->seen)
                {
                    if (p->self->onReceived)
                        p->self->onReceived(static_cast<std::uint64_t>(now - p->seen));
                    p->seen = now;
                }
                // A nonzero return makes libcurl abort the transfer with
                // CURLE_ABORTED_BY_CALLBACK.
                return p->self->keepGoing && !p->self->keepGoing() ? 1 : 0;
            });
        const CURLcode code = static_cast<CURLcode>(Run());
        // Flushing before the result is sorted puts every received byte on disk, so the size a
        // retry resumes from is accurate.
        const bool flushed = std::fflush(file.get()) == 0;
        // Checked before the result code, since an overflow reaches here as a plain write error.
        if (sink.overflowed)
        {
            lastError_ = Error::TooLarge;
            lastMessage_ = "file larger than allowed";
            return false;
        }
        if (code == CURLE_BAD_DOWNLOAD_RESUME || code == CURLE_RANGE_ERROR)
        {
            // The local part is as long as the file or longer: start over.
            resume = false;
            continue;
        }
        if (Perform(code) && flushed)
            return true;
        if (!flushed)
        {
            lastError_ = Error::Transfer;
            lastMessage_ = "cannot write " + localPath;
            return false;
        }
        // Failures such as NotFound, a denied login or an abort end the call here, with lastError_
        // already set by Perform.
        if (!IsBreak(code))
            return false;
        // A transfer too slow to be of use is not tried again unless it had been moving well before it slowed.
        const std::uint64_t gained = FileSize(localPath) - std::min(FileSize(localPath), have);
        if (code == CURLE_OPERATION_TIMEDOUT &&
            gained < static_cast<std::uint64_t>(lowSpeedBytes) * static_cast<std::uint64_t>(stallSeconds))
            return false;
        // A broken transfer continues where it stopped, over a new connection when the old one is gone.
        resume = true;
    }
    // Reached once every attempt is spent.
    return false;
}

bool FtpClient::PutFile(const std::string& localPath, const std::string& remoteName)
{
    if (!handle_)
        return false;
    // No read callback is set, so libcurl reads the upload from this FILE pointer with its default
    // reader.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(localPath.c_str(), "rb"), std::fclose);
    if (!file)
    {
        lastError_ = Error::Transfer;
        lastMessage_ = "cannot read " + localPath;
        return false;
    }
    Prepare(UrlFor(remoteName));
    CURL* curl = Curl(handle_);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READDATA, file.get());
    // The upload size is taken from the file on disk.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(FileSize(localPath)));
    return Perform(Run());
}
} // namespace hl

#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace hl
{
/// The updaters' FTP connection over libcurl: one kept control connection per run, passive mode, binary
/// transfers, names relative to the directory set last. Failures come back as false with a reason.
class FtpClient
{
public:
    /// Why the last operation failed.
    enum class Error
    {
        None,
        NoConnection,
        NotFound, ///< the server answered that the file or folder does not exist
        Transfer, ///< the transfer broke off or a local file could not be written
        TooLarge, ///< the file is larger than the caller allows
    };

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    /// Logs in (anonymous when user is empty). False when the server cannot be reached or refuses the login.
    bool Connect(const std::string& host, int port, const std::string& user, const std::string& password);
    /// Enters a directory relative to the login directory (a leading "/" names the server's root); true when it
    /// exists.
    bool SetDirectory(const std::string& directory);
    void Close();
    bool IsConnected() const { return handle_ != nullptr; }

    /// The size of a remote file, or false when it does not exist.
    bool GetSize(const std::string& remoteName, std::uint64_t& size);
    /// Fetches a remote file into localPath. With resume, an existing localPath is continued from its size (a
    /// broken transfer is continued the same way, a bounded number of times, after a pause). The transfer stops
    /// with TooLarge once localPath would pass maxBytes.
    bool GetFile(const std::string& remoteName, const std::string& localPath, bool resume,
                 std::uint64_t maxBytes = UINT64_MAX);
    /// Puts a local file under remoteName, replacing what is there.
    bool PutFile(const std::string& localPath, const std::string& remoteName);

    Error LastError() const { return lastError_; }
    const std::string& LastMessage() const { return lastMessage_; }

    /// The average download rate of the current or last transfer, in bytes per second.
    double DownloadRate() const;

    /// Called with every newly received count of payload bytes (on the thread of the transfer).
    std::function<void(std::uint64_t)> onReceived;
    /// Asked often during every operation (connecting too), also while no byte comes; false stops it (a Transfer
    /// error, or no connection for Connect).
    std::function<bool()> keepGoing;
    /// Milliseconds to wait for the server to accept the connection.
    long connectTimeoutMs = 10000;
    /// A transfer that moves fewer than lowSpeedBytes a second for stallSeconds counts as broken: a server that
    /// trickles a byte now and then makes no useful progress and is given up like a silent one.
    long stallSeconds = 20;
    long lowSpeedBytes = 512;
    /// False: a fetch from the start ignores the size the server announces (SIZE, or the byte count of its "150")
    /// and takes what arrives until the server ends the transfer; for callers that check what arrived themselves
    /// (a digest), so a wrong size neither cuts a good file short nor fails it. A resumed fetch needs the size.
    bool trustServerSize = true;
    /// Pause before a broken transfer is continued, so a server that drops every connection is not hammered.
    std::function<void()> pauseBeforeResume = DefaultPause;

    static void DefaultPause();

private:
    struct Progress;
    std::string UrlFor(const std::string& remoteName) const;
    bool Perform(int code);
    void Prepare(const std::string& url);
    /// Runs the prepared transfer to its end; the result is a CURLcode.
    int Run();

    void* handle_ = nullptr; ///< the CURL easy handle; keeps the connection between transfers
    void* multi_ = nullptr;  ///< the CURL multi handle the transfers run in; holds the kept connection
    std::string base_;       ///< "ftp://host:port/"
    std::string directory_;  ///< set by SetDirectory, ends in "/" unless empty
    std::string user_;
    std::string password_;
    Error lastError_ = Error::None;
    std::string lastMessage_;
};
} // namespace hl

#pragma once
#include "platform/PetWindowNames.h"
#include "renewhand/CInstallerDownload.h"
#include "renewhand/UpdateEntry.h"

#include <atomic>
#include <string>

/// Where the installers lie: the installer server's part of the server line.
struct InstallerServer
{
    std::string host;
    int port = 21;
    std::string directory;
    std::string user;
    std::string password;
};

/// The download step's worker: fetches the chosen installer (a second attempt after a failed one), asks the
/// user, starts the installer and asks the running client to close. The caller closes the wizard afterwards.
class CDownloadWorker
{
public:
    /// The window class of the client's pet window, which gets the close request.
    static constexpr const char* kClientWindowClass = hl::PetWindow::kClassName;

    enum class Outcome
    {
        Started,       ///< the installer runs; the client was asked to close when it was running
        Declined,      ///< downloaded, but the user chose not to start it
        NotConnected,  ///< "无法连接服务器"
        NotDownloaded, ///< "无法下载指定文件"
        StartFailed,   ///< the installer could not be started; the client keeps running
        Cancelled,     ///< the wizard was closed while downloading
    };

    CDownloadWorker(std::string root, CInstallerDownload::Progress progress, const std::atomic<bool>* cancel);

    Outcome Run(const UpdateEntry& entry, const InstallerServer& server);

    /// The download, for the page's figures.
    const CInstallerDownload& Download() const { return download_; }

private:
    Outcome StartInstaller(const UpdateEntry& entry);

    std::string root_;
    const std::atomic<bool>* cancel_;
    CInstallerDownload download_;
};

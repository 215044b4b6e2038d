/*
 * Runs the download step of the online update. It makes up to two download attempts while the
 * shared cancel flag is clear, then turns the result into an Outcome and shows a message box for
 * each failure. After a successful download it asks the user whether to continue. If they agree,
 * it makes the installer executable, starts it with the install root as prefix and working
 * directory, and posts a close request to the client window when that window exists. The same
 * cancel flag is passed to CInstallerDownload, so it is also checked inside a transfer.
 */
#include "renewhand/CDownloadWorker.h"

#include "platform/PetWindowNames.h"
#include "platform/Services.h"
#include "platform/WindowMessage.h"

#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace
{
constexpr const char* kCaption = "在线升级";
} // namespace

// root_ is copied from root before download_ moves root away; this works because root_ is
// declared, and so initialised, before download_.
CDownloadWorker::CDownloadWorker(std::string root, CInstallerDownload::Progress progress,
                                 const std::atomic<bool>* cancel)
    : root_(root), cancel_(cancel), download_(std::move(root), std::move(progress), cancel)
{
}

CDownloadWorker::Outcome CDownloadWorker::Run(const UpdateEntry& entry, const InstallerServer& server)
{
    hl::IMessageBox& box = *hl::Services::current().messageBox;
    const auto cancelled = [this] { return cancel_ && cancel_->load(); };

    CInstallerDownload::Result result = CInstallerDownload::Failed;
    // Only Failed is retried; Done or NoConnection ends the loop at once. For example, Failed
    // followed by Done takes two attempts.
    for (int attempt = 0; attempt < 2 && result == CInstallerDownload::Failed && !cancelled(); ++attempt)
        result = download_.DownloadOne(server.directory, entry, server.host, server.port, server.user, server.password);
    // Cancellation is checked before the result, so a closed wizard gets no message box even when
    // the file arrived.
    if (cancelled())
        return Outcome::Cancelled;
    if (result == CInstallerDownload::NoConnection)
    {
        box.show("无法连接服务器", kCaption, hl::MB_OK);
        return Outcome::NotConnected;
    }
    if (result == CInstallerDownload::Failed)
    {
        box.show("无法下载指定文件", kCaption, hl::MB_OK);
        return Outcome::NotDownloaded;
    }
    // Any answer other than IDYES counts as Declined and leaves the downloaded file in place.
    if (box.show("下载完成，点击确定开始更新", kCaption, hl::MB_YESNO) != hl::IDYES)
        return Outcome::Declined;
    return StartInstaller(entry);
}

CDownloadWorker::Outcome CDownloadWorker::StartInstaller(const UpdateEntry& entry)
{
    // Both paths are made absolute before being passed to the new process.
    const std::string path = std::filesystem::absolute(download_.LocalPath(entry.fileName)).string();
    const std::string root = std::filesystem::absolute(root_).string();
    // Verified against the list's digest just now: only then may it run, and only for its owner.
    if (::chmod(path.c_str(), 0700) != 0 || !hl::Services::current().processes->start(path, {"--prefix=" + root}, root))
    {
        std::cerr << "Renewhand: cannot start the installer " << path << "\n";
        return Outcome::StartFailed;
    }
    // The close request goes out only after the installer has started, and only when a client
    // window is found.
    if (hl::FindWindowByClass(kClientWindowClass))
        hl::PostWindowMessage(kClientWindowClass, {hl::PetWindow::kCloseRequest, 0, 0, {}});
    return Outcome::Started;
}

#pragma once
#include "patchwarden/IUpdateView.h"
#include "patchwarden/PackedFetcher.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/updater/ServerLine.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace hl
{
class FileIndex;
class FtpClient;
class NamedMutex;

/// The update window's worker: connects to the content server, brings "Content/" up to date with the server's
/// "filelist.xml" and starts the client. A file is replaced only by a verified copy, so a run that stops half-way
/// leaves usable content behind. The user ends the update through its window: the transfer under way stops at once
/// and its file keeps its old copy.
///
/// The install's own "filelist.xml" names the files the install holds: one it names that the disk lacks (deleted,
/// a folder gone) is fetched like a changed file, and when the server cannot be asked, or holds a wrong copy, the
/// user is told which.
///
/// One synchronisation of a content folder runs at a time: a second one waits for the first to end before it
/// compares anything, so no file is fetched twice or cut by the other's transfer.
class ContentSync
{
public:
    struct Setup
    {
        ServerLine server;
        /// The local content folder ("<root>/Content/"); left unchanged by the run except for fetched files.
        std::string contentFolder;
        IClock& clock;
        std::ostream& log;
        /// Starts the client (true when it started).
        std::function<bool()> launchClient;
        /// Free bytes of the disk that holds a folder; replaceable so that a full disk can be tried.
        std::function<std::uint64_t(const std::string& folder)> freeSpace = PackedFetcher::FreeSpace;
        /// Tells the user of files the install lacks and the update could not bring; null: only the log.
        IMessageBox* box = nullptr;
        /// Writes a list; replaceable so that a write that breaks off half-way can be tried.
        std::function<bool(const FileIndex& list, const std::string& fileName)> saveList = SaveList;
        /// How long a run waits for another synchronisation of the same folder before it leaves the content as it
        /// is and lets the client start.
        std::chrono::milliseconds otherRunWait = std::chrono::minutes(10);
    };

    ContentSync(Setup setup, IUpdateView& view) : setup_(std::move(setup)), view_(view) {}

    /// The worker's whole run: 0 when the content was handled (updated, or no list on the server), -1 when it
    /// stopped with a failure.
    int UpdateThread();
    /// Synchronises over an open connection; 0 or -1.
    int SyncContent(FtpClient& ftp);

    /// Folders and names the local list leaves out.
    static const char* const kExclusions[5];

    static constexpr const char* kMissingCaption = "翻滚仔缺少文件";
    static constexpr const char* kWaitingText = "另一个升级正在进行，正在等待它结束...";
    /// The box's text for content files (relative to Content/) that could not be fetched.
    static std::string MissingText(const std::vector<std::string>& names);

    /// The name of the lock that keeps a folder's synchronisations apart (one per folder, whatever the path's
    /// spelling).
    static std::string LockName(const std::string& contentFolder);

private:
    /// The files the install's own list names and its disk lacks.
    std::vector<std::string> Lacking() const;
    /// Logs the lacking files and names them in the box.
    void TellLacking(const std::string& why);
    void Tell(const std::vector<std::string>& lacking, const std::string& why);
    /// Takes the folder's lock, waiting (the window says so) while another run holds it. False when the user ended
    /// the window or the wait passed its bound; lock stays null when no lock could be had at all.
    bool WaitForOtherRuns(std::unique_ptr<NamedMutex>& lock);
    /// Makes the server's list the install's, narrowed to held when that is smaller; the old list stays whole until
    /// the new one is.
    void AdoptList(const FileIndex& held, const FileIndex& serverList, const std::string& serverListPath);
    static bool SaveList(const FileIndex& list, const std::string& fileName);

    Setup setup_;
    IUpdateView& view_;
};
} // namespace hl

/*
 * Carries out the window-less runs: fetching content files for the client, uploading one file from
 * the install root, and writing a folder's file index. Each network run first reads the server
 * line from "UpdateServer.txt" in the install root. It then connects and enters the remote folder
 * through the retry helpers, which share one real-time budget per series through AttemptBudget.
 * Download fetches the server's file list first so that each content file can be checked against
 * its digest, then fetches every file through one PackedFetcher and reports progress through
 * DownloadReporter. Upload checks the named path through UploadablePath before sending it.
 */
#include "patchwarden/OneShotRuns.h"

#include "patchwarden/DownloadReporter.h"
#include "patchwarden/FileIndex.h"
#include "patchwarden/PackedFetcher.h"
#include "patchwarden/PatchPaths.h"
#include "patchwarden/UploadAccount.h"
#include "patchwarden/ZlibPack.h"
#include "platform/FtpClient.h"
#include "platform/updater/ServerLine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace hl
{
ServerLine OneShotRuns::ReadServer() const
{
    ServerLine server;
    ReadServerFile(server, context_.installRoot + "/UpdateServer.txt", context_.installRoot);
    return server;
}

namespace
{
/// Bounds the whole series of attempts in real time: a server that takes the connection and then says nothing
/// would otherwise hold each attempt for the full response time-out, and the client waits for the run's answer.
class AttemptBudget
{
public:
    // The deadline is fixed here, at construction, and is copied into the callback, so every
    // attempt made while this object lives counts against the same budget.
    AttemptBudget(FtpClient& ftp, std::chrono::seconds budget)
        : ftp_(ftp), end_(std::chrono::steady_clock::now() + budget)
    {
        ftp_.keepGoing = [end = end_] { return std::chrono::steady_clock::now() < end; };
    }
    // Clears the callback so the client does not keep a deadline that has passed into later calls
    // that have their own budget.
    ~AttemptBudget() { ftp_.keepGoing = nullptr; }
    bool Left() const { return std::chrono::steady_clock::now() < end_; }

private:
    FtpClient& ftp_;
    std::chrono::steady_clock::time_point end_;
};
} // namespace

bool OneShotRuns::ConnectWithRetries(FtpClient& ftp, const std::string& host, int port, const std::string& user,
                                     const std::string& password)
{
    const AttemptBudget budget(ftp, std::chrono::seconds(kAttemptsBudgetSeconds));
    // Both bounds apply: at most kAttempts tries, and no new try once the budget is spent. With 5
    // attempts and 1 s pauses, the budget cuts the series short only when the attempts themselves
    // are slow.
    for (int attempt = 1; attempt <= kAttempts && budget.Left(); ++attempt)
    {
        if (ftp.Connect(host, port, user, password))
            return true;
        context_.log << "connect to " << host << ":" << port << " failed: " << ftp.LastMessage() << "\n";
        // There is no pause after the last attempt, so a failed series returns as soon as it ends.
        if (attempt < kAttempts)
            context_.clock.sleepMs(kPauseMs);
    }
    return false;
}

bool OneShotRuns::EnterWithRetries(FtpClient& ftp, const std::string& directory)
{
    const AttemptBudget budget(ftp, std::chrono::seconds(kAttemptsBudgetSeconds));
    for (int attempt = 1; attempt <= kAttempts && budget.Left(); ++attempt)
    {
        if (ftp.SetDirectory(directory))
            return true;
        context_.log << "cannot enter " << directory << ": " << ftp.LastMessage() << "\n";
        if (attempt < kAttempts)
            context_.clock.sleepMs(kPauseMs);
    }
    return false;
}

// Every name is checked before any connection is made, so one bad name fails the whole run and
// nothing is fetched.
bool OneShotRuns::Download(const std::vector<std::string>& files)
{
    DownloadReporter reporter(context_.urls, files);
    for (const std::string& name : files)
        if (!PatchPaths::IsSafeRelative(name))
        {
            context_.log << "refused content name: " << name << "\n";
            reporter.Failure();
            return false;
        }
    if (files.empty())
        return false;

    const ServerLine server = ReadServer();
    FtpClient ftp;
    if (!ConnectWithRetries(ftp, server.ftpHost, server.ftpPort, server.user, server.password) ||
        !EnterWithRetries(ftp, server.remoteContentDirectory))
    {
        reporter.Failure();
        return false;
    }
    reporter.Progress("资源下载中", "请稍等");

    // The server's list gives every file's digest; a server without a list only loses the check.
    const std::string content = server.localContentDirectory;
    PatchPaths::MakeDirs(content);
    // Deletes what is left of each file's ".new" under the unpacking temporary suffix, so an
    // earlier run's leftovers do not stay beside the content.
    for (const std::string& name : files)
        std::remove((content + name + ".new" + ZlibPack::kTemporarySuffix).c_str());
    FileIndex serverList;
    PackedFetcher fetcher(ftp);
    const std::string listPath = content + "filelist_download.xml";
    std::remove((listPath + ".new" + ZlibPack::kTemporarySuffix).c_str());
    // The list is fetched through GetUnlisted, which always starts from zero, and is bounded by
    // the index's own size limit.
    const PackedFetcher::Result listed = fetcher.GetUnlisted("filelist.xml", listPath, FileIndex::kMaxListBytes);
    const bool listRead = listed == PackedFetcher::Result::Ok && serverList.LoadFileIndex(listPath);
    // The list's local copies, plain and packed, are removed as soon as it has been read, so they
    // never sit among the content files.
    std::remove(listPath.c_str());
    std::remove((listPath + ".kz").c_str());
    if (listed == PackedFetcher::Result::NotFound)
        context_.log << "no file list on the server: digests are not compared\n";
    else if (!listRead)
    {
        // A list that is there but unreadable (damaged, too large, too deep) is no server to trust with files.
        context_.log << "the server's file list is unusable: " << PackedFetcher::Describe(listed) << "\n";
        ftp.Close();
        reporter.Progress("资源下载失败", "filelist.xml");
        reporter.Failure();
        return false;
    }

    // A file whose size cannot be read adds 0, so the expected total can fall short of what
    // arrives.
    std::uint64_t expected = 0;
    for (const std::string& name : files)
    {
        std::uint64_t size = 0;
        fetcher.GetPackedSize(name, size);
        expected += size;
    }
    reporter.SetExpected(expected);
    // Each block that arrives is added to the reporter's count. The callback holds a reference to
    // the local reporter.
    ftp.onReceived = [&reporter](std::uint64_t bytes) { reporter.AddReceived(bytes); };

    std::vector<std::string> fetched;
    int failures = 0;
    for (const std::string& name : files)
    {
        const std::string local = content + name;
        const auto listed = serverList.files.find(name);
        // A name missing from the list, or any name when there is no list, gets an empty digest,
        // and the fetcher then accepts its bytes unchecked.
        const std::string digest = listed == serverList.files.end() ? std::string() : listed->second;
        for (;;)
        {
            PatchPaths::MakeDirs(PatchPaths::ParentOf(local));
            const PackedFetcher::Result result = fetcher.GetPacked(name, local, digest);
            if (result == PackedFetcher::Result::Ok)
                break;
            context_.log << name << ": " << PackedFetcher::Describe(result) << "\n";
            // The failure count is shared by all files in the run: five failed attempts in total,
            // on one file or spread over several, end the run.
            if (++failures >= kAttempts)
            {
                ftp.onReceived = nullptr;
                reporter.Progress("资源下载失败", name);
                reporter.Failure();
                return false;
            }
            context_.clock.sleepMs(kPauseMs);
            // A new connection is made only when the old one dropped or a transfer broke. Other
            // failures, such as a digest mismatch, retry on the same connection. The byte callback
            // is set again after reconnecting.
            if (!ftp.IsConnected() || ftp.LastError() == FtpClient::Error::Transfer)
            {
                ftp.Connect(server.ftpHost, server.ftpPort, server.user, server.password);
                ftp.SetDirectory(server.remoteContentDirectory);
                ftp.onReceived = [&reporter](std::uint64_t bytes) { reporter.AddReceived(bytes); };
            }
        }
        fetched.push_back(name);
    }
    ftp.onReceived = nullptr;
    ftp.Close();
    reporter.Progress("资源下载:100%", "完成");
    reporter.Done(fetched);
    return true;
}

bool OneShotRuns::IsDeleteFlag(const std::string& arg)
{
    // Only these exact spellings count as the flag. Any other first argument is taken as the file
    // name.
    for (const char* flag : {"/del", "-del", "-d", "-D", "%d", "%D"})
        if (arg == flag)
            return true;
    return false;
}

bool OneShotRuns::Upload(const std::vector<std::string>& args)
{
    std::size_t at = 0;
    // Example: args {"-d", "logs\\a.txt"} sets deleteAfter, turns the name into "logs/a.txt" and
    // uploads it as "a.txt" into the upload folder.
    const bool deleteAfter = at < args.size() && IsDeleteFlag(args[at]);
    if (deleteAfter)
        ++at;
    if (at >= args.size())
    {
        context_.log << "upload: no file named\n";
        return false;
    }
    std::string name = args[at];
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (!PatchPaths::IsSafeRelative(name))
    {
        context_.log << "upload: refused file name " << name << "\n";
        return false;
    }
    const ServerLine server = ReadServer();
    // The upload account comes from its own file in the install root, not from the server line.
    const UploadAccount account = UploadAccount::Read(context_.installRoot + "/" + UploadAccount::kFileName);
    FtpClient ftp;
    if (!ConnectWithRetries(ftp, server.uploadHost, server.uploadPort, account.user, account.password) ||
        !EnterWithRetries(ftp, server.uploadDirectory))
        return false;
    std::string local;
    bool isLink = false;
    if (!UploadablePath(name, local, isLink))
        return false;
    const std::string remote = PatchPaths::BaseName(name);
    for (int attempt = 1; attempt <= kUploadAttempts; ++attempt)
    {
        if (ftp.PutFile(local, remote))
        {
            // Only the uploaded file itself goes, never what a link stands for.
            if (deleteAfter && !isLink)
                std::remove(local.c_str());
            return true;
        }
        context_.log << "upload of " << name << " failed: " << ftp.LastMessage() << "\n";
        if (attempt < kUploadAttempts)
            context_.clock.sleepMs(kPauseMs);
    }
    return false;
}

bool OneShotRuns::UploadablePath(const std::string& name, std::string& local, bool& isLink) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Both paths are resolved through every link, so the comparison below sees where the name
    // really leads.
    const fs::path root = fs::canonical(context_.installRoot, error);
    const fs::path named = fs::path(context_.installRoot) / name;
    const fs::path target = fs::canonical(named, error);
    if (error || !fs::is_regular_file(target, error))
    {
        context_.log << "upload: no file " << name << "\n";
        return false;
    }
    // The target must start with every component of the root and have at least one more. Example:
    // root /opt/game and target /opt/game/logs/a.txt pass, while /opt/gamex/a.txt and /opt/game
    // itself are refused.
    const auto [rootEnd, at] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (rootEnd != root.end() || at == target.end())
    {
        context_.log << "upload: refused " << name << ": it leads out of the install folder\n";
        return false;
    }
    // The user's settings hold the account; they never leave the machine.
    if (target == root / kSettingsFile)
    {
        context_.log << "upload: refused the settings file\n";
        return false;
    }
    // Only the parent folder is resolved here. If the last component is itself a link, the parent
    // plus the plain file name differs from the fully resolved target.
    isLink = fs::canonical(named.parent_path(), error) / named.filename() != target;
    local = target.string();
    return true;
}

bool OneShotRuns::Publish(const std::string& folder, int mode, std::ostream& out)
{
    FileIndex index;
    // The int mode is cast straight to FileIndex::Mode. Indexing writes its messages to out, and
    // only the saving of filelist.xml decides the result.
    index.BuildFileIndex(folder, static_cast<FileIndex::Mode>(mode), out);
    if (!index.SaveFileIndex(folder + "/filelist.xml"))
    {
        out << "cannot write filelist.xml\n";
        return false;
    }
    out << "文件索引 filelist.xml 创建完毕\n";
    return true;
}
} // namespace hl

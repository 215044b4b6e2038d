#include "patchwarden/ContentSync.h"

#include "patchwarden/FileIndex.h"
#include "patchwarden/PackedFetcher.h"
#include "patchwarden/PatchPaths.h"
#include "patchwarden/ZlibPack.h"
#include "platform/FtpClient.h"
#include "platform/MD5.h"
#include "platform/NamedMutex.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace hl
{
namespace
{
/// The server answered with bytes that are not the listed file: nothing a retry mends.
bool IsBadOnServer(PackedFetcher::Result result)
{
    return result == PackedFetcher::Result::Corrupt || result == PackedFetcher::Result::CutShort ||
           result == PackedFetcher::Result::DigestMismatch || result == PackedFetcher::Result::TooLarge;
}

/// How often a waiting run looks whether the other one has ended.
constexpr auto kLockPoll = std::chrono::milliseconds(100);
} // namespace

const char* const ContentSync::kExclusions[5] = {".svn", "old", "Res_toInstallation", "Res_toPublish",
                                                 "Example_Basic.cg"};

int ContentSync::UpdateThread()
{
    std::unique_ptr<NamedMutex> lock;
    if (!WaitForOtherRuns(lock))
    {
        // Left to the other run: the client starts on the content as it is (its own one-instance rule meets the
        // other run's client), unless the user gave the update up.
        if (view_.Exists() && !view_.Cancelled())
            view_.End(1);
        return 0;
    }
    FtpClient ftp;
    // The user's end of the window stops the transfer under way, not only the next one: on a slow line one file
    // can take hours.
    ftp.keepGoing = [this] { return !view_.Cancelled(); };
    const ServerLine& server = setup_.server;
    if (!ftp.Connect(server.ftpHost, server.ftpPort, server.user, server.password))
    {
        setup_.log << "no connection to " << server.ftpHost << ":" << server.ftpPort << ": " << ftp.LastMessage()
                   << "\n";
        if (view_.Exists())
            view_.SetStatusText("无法连接到升级服务器，升级失败。");
        TellLacking("no connection");
        if (view_.Exists())
            view_.End(1);
        return 0;
    }
    if (view_.Exists())
        view_.Hide();
    if (!ftp.SetDirectory(server.remoteContentDirectory))
    {
        ftp.Close();
        if (view_.Exists())
            view_.SetStatusText("非法的服务器目录，升级失败。");
        TellLacking("no content folder on the server");
        if (!view_.Cancelled())
            setup_.clock.sleepMs(4000);
        if (view_.Exists())
            view_.End(1);
        return -1;
    }
    if (SyncContent(ftp) == -1)
        return -1;
    if (view_.Exists())
    {
        view_.SetStatusText("升级完毕。");
        view_.ShowFinished();
    }
    ftp.Close();
    // A window the user ended: after Enter its caller starts the client, after the close button nobody does.
    if (!view_.Exists() || view_.Cancelled())
        return 0;
    setup_.launchClient();
    setup_.clock.sleepMs(1000);
    if (view_.Exists())
        view_.End(2);
    return 0;
}

int ContentSync::SyncContent(FtpClient& ftp)
{
    const std::string& content = setup_.contentFolder;
    PatchPaths::MakeDirs(content);
    if (const int removed = PatchPaths::RemoveLeftovers(content, ZlibPack::kTemporarySuffix))
        setup_.log << "removed " << removed << " temporary file(s) of an interrupted run\n";
    const std::string serverListPath = content + "filelist_new.xml";
    PackedFetcher fetcher(ftp);
    fetcher.freeSpace = setup_.freeSpace;
    FileIndex serverList;
    // The list is checked by reading it, so a wrong size the server gives for it does not cut it short.
    const PackedFetcher::Result listed = fetcher.GetUnlisted("filelist.xml", serverListPath, FileIndex::kMaxListBytes);
    if (listed == PackedFetcher::Result::NoRoom)
    {
        setup_.log << "the disk is too full for the server's filelist.xml: nothing synchronised\n";
        TellLacking("no room for the server's list");
        return 0;
    }
    if (listed != PackedFetcher::Result::Ok || !serverList.LoadFileIndex(serverListPath))
    {
        setup_.log << "no usable filelist.xml on the server: nothing synchronised\n";
        TellLacking("no usable list on the server");
        return 0;
    }
    const std::vector<std::string> lacking = Lacking();
    if (view_.Exists())
        view_.SetStatusText("正在创建本地资源索引...");
    // Held in memory only: the install's own list stays until a complete run replaces it, so that a run that
    // stops still finds the files it lacks named next time.
    FileIndex local;
    local.exclusions.assign(std::begin(kExclusions), std::end(kExclusions));
    local.BuildFileIndex(content, FileIndex::IndexOnly, setup_.log);

    std::vector<std::string> wanted;
    for (const std::string& path : FileIndex::ToFetch(local, serverList, lacking))
    {
        if (PatchPaths::IsSafeRelative(path))
            wanted.push_back(path);
        else
            setup_.log << "refused name in the server's list: " << path << "\n";
    }
    for (const std::string& path : lacking)
        if (serverList.files.count(path) == 0)
            setup_.log << path << " is missing and no longer on the server's list\n";
    const int count = static_cast<int>(wanted.size());
    if (view_.Exists())
    {
        view_.SetFileCount(count);
        view_.StopFakeProgress();
    }
    if (count > 0 && view_.Exists())
    {
        view_.ShowFull();
        view_.SetStatusText("正在下载...");
    }
    bool skipped = false;
    std::vector<std::string> stillLacking;
    for (int number = 1; number <= count; ++number)
    {
        const std::string& path = wanted[number - 1];
        PatchPaths::MakeDirs(PatchPaths::ParentOf(content + path));
        if (view_.Exists())
            view_.SetCurrentFile(path, number);
        ftp.SetDirectory(setup_.server.remoteContentDirectory);
        const PackedFetcher::Result result = fetcher.GetPacked(path, content + path, serverList.files[path]);
        if (view_.Cancelled())
        {
            // Ended by the user, perhaps in the middle of this file: a file not fetched whole keeps its old copy.
            setup_.log << "update ended by the user at " << path << "\n";
            ftp.Close();
            if (view_.Exists())
                view_.End(2);
            return -1;
        }
        if (IsBadOnServer(result))
        {
            // The server holds a wrong copy (often a stale list): the old file stays and the pet starts with it.
            setup_.log << path << ": " << PackedFetcher::Describe(result) << "; the old file is kept\n";
            if (view_.Exists())
                view_.SetStatusText(path + " 校验失败，保留原文件");
            skipped = true;
            if (std::find(lacking.begin(), lacking.end(), path) != lacking.end())
                stillLacking.push_back(path);
        }
        else if (result != PackedFetcher::Result::Ok)
        {
            setup_.log << path << ": " << PackedFetcher::Describe(result) << " (" << ftp.LastMessage() << ")\n";
            if (view_.Exists())
                view_.SetStatusText(result == PackedFetcher::Result::NotFound ? path + "文件不存在"
                                                                              : "错误: 无法下载" + path);
            return -1;
        }
        else
            local.files[path] = serverList.files[path];
        if (view_.Exists())
            view_.SetProgress(static_cast<double>(number) / count);
    }
    // Only a complete run makes the server's list the local one, narrowed to the files the install holds: a file
    // only on the server still comes on demand, not with the next update.
    if (skipped)
    {
        std::remove(serverListPath.c_str());
        // A lost file the server holds no right copy of is not there at all: the pet would start without it.
        if (!stillLacking.empty())
            Tell(stillLacking, "the server's copy is wrong");
        return 0;
    }
    AdoptList(FileIndex::HeldPart(local, serverList), serverList, serverListPath);
    return 0;
}

void ContentSync::AdoptList(const FileIndex& held, const FileIndex& serverList, const std::string& serverListPath)
{
    // The new list is written whole beside the old one and then renamed over it: a write that fails or breaks off
    // leaves the old list, which still names what the install lost.
    const std::string listPath = setup_.contentFolder + "filelist.xml";
    std::string failure;
    if (held.files.size() != serverList.files.size() && !setup_.saveList(held, serverListPath))
        failure = "the new list could not be written";
    else if (std::rename(serverListPath.c_str(), listPath.c_str()) != 0)
        failure = std::string("the new list could not replace it: ") + std::strerror(errno);
    if (failure.empty())
        return;
    setup_.log << "the install's filelist.xml is not replaced (" << failure << "); the old one is kept\n";
    std::remove(serverListPath.c_str());
}

bool ContentSync::SaveList(const FileIndex& list, const std::string& fileName)
{
    return list.SaveFileIndex(fileName);
}

std::string ContentSync::LockName(const std::string& contentFolder)
{
    // A folder not made yet keeps a trailing "/" through weakly_canonical.
    std::string named = contentFolder;
    while (named.size() > 1 && named.back() == '/')
        named.pop_back();
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(named, error);
    MD5 md5;
    md5.update(error ? named : folder.string());
    return "content-" + md5.hex_digest();
}

bool ContentSync::WaitForOtherRuns(std::unique_ptr<NamedMutex>& lock)
{
    const std::string name = LockName(setup_.contentFolder);
    // The other run is another process (or thread) going on by itself: its end is waited for in real time.
    const auto giveUp = std::chrono::steady_clock::now() + setup_.otherRunWait;
    for (bool told = false;; std::this_thread::sleep_for(kLockPoll))
    {
        auto mutex = std::make_unique<NamedMutex>(name);
        if (mutex->result() == NamedMutex::Result::Created)
        {
            lock = std::move(mutex);
            if (told && view_.Exists())
            {
                view_.Hide();
                view_.SetStatusText("正在连接升级服务器");
            }
            return true;
        }
        if (mutex->result() == NamedMutex::Result::Failed)
        {
            setup_.log << "no lock for the content folder: synchronising without it\n";
            return true;
        }
        if (!told)
        {
            setup_.log << "another update of " << setup_.contentFolder << " is running: waiting for its end\n";
            if (view_.Exists())
            {
                view_.SetStatusText(kWaitingText);
                view_.ShowFull();
            }
            told = true;
        }
        if (view_.Cancelled())
            return false;
        if (std::chrono::steady_clock::now() >= giveUp)
        {
            setup_.log << "the other update still runs: the content is left to it\n";
            return false;
        }
    }
}

std::vector<std::string> ContentSync::Lacking() const
{
    FileIndex install;
    if (!install.LoadFileIndex(setup_.contentFolder + "filelist.xml"))
        return {};
    return install.LackingUnder(setup_.contentFolder);
}

void ContentSync::TellLacking(const std::string& why)
{
    Tell(Lacking(), why);
}

void ContentSync::Tell(const std::vector<std::string>& lacking, const std::string& why)
{
    if (lacking.empty())
        return;
    for (const std::string& name : lacking)
        setup_.log << "Content/" << name << " is missing and could not be fetched (" << why << ")\n";
    if (setup_.box && !view_.Cancelled())
        setup_.box->show(MissingText(lacking), kMissingCaption, MB_OK | MB_ICONWARNING);
}

std::string ContentSync::MissingText(const std::vector<std::string>& names)
{
    // A whole folder may be gone: the box names the first few and counts the rest.
    constexpr std::size_t kNamed = 8;
    std::string text = "翻滚仔缺少下面的文件，没能从升级服务器下载：\n\n";
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        text += "Content/" + names[i] + "\n";
    if (names.size() > kNamed)
        text += "……另有 " + std::to_string(names.size() - kNamed) + " 个文件\n";
    text += "\n请检查网络连接，然后重新启动翻滚仔，它会再次下载缺少的文件；问题仍在时请重新安装翻滚仔。";
    return text;
}
} // namespace hl

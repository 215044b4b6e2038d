#include "patchwarden/ContentSync.h"

#include "patchwarden/FileIndex.h"
#include "patchwarden/PackedFetcher.h"
#include "patchwarden/PatchPaths.h"
#include "patchwarden/ZlibPack.h"
#include "platform/FtpClient.h"

#include <cstdio>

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
} // namespace

const char* const ContentSync::kExclusions[5] = {".svn", "old", "Res_toInstallation", "Res_toPublish",
                                                 "Example_Basic.cg"};

int ContentSync::UpdateThread()
{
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
        {
            view_.SetStatusText("无法连接到升级服务器，升级失败。");
            view_.End(1);
        }
        return 0;
    }
    if (view_.Exists())
        view_.Hide();
    if (!ftp.SetDirectory(server.remoteContentDirectory))
    {
        ftp.Close();
        if (view_.Exists())
            view_.SetStatusText("非法的服务器目录，升级失败。");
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
    const PackedFetcher::Result listed =
        fetcher.GetPacked("filelist.xml", serverListPath, "", FileIndex::kMaxListBytes);
    if (listed == PackedFetcher::Result::NoRoom)
    {
        setup_.log << "the disk is too full for the server's filelist.xml: nothing synchronised\n";
        return 0;
    }
    if (listed != PackedFetcher::Result::Ok || !serverList.LoadFileIndex(serverListPath))
    {
        setup_.log << "no usable filelist.xml on the server: nothing synchronised\n";
        return 0;
    }
    if (view_.Exists())
        view_.SetStatusText("正在创建本地资源索引...");
    FileIndex local;
    local.exclusions.assign(std::begin(kExclusions), std::end(kExclusions));
    local.BuildFileIndex(content, FileIndex::IndexOnly, setup_.log);
    local.SaveFileIndex(content + "filelist.xml");

    std::vector<std::string> wanted;
    for (const std::string& path : FileIndex::DiffFileIndex(local, serverList))
    {
        if (PatchPaths::IsSafeRelative(path))
            wanted.push_back(path);
        else
            setup_.log << "refused name in the server's list: " << path << "\n";
    }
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
        }
        else if (result != PackedFetcher::Result::Ok)
        {
            setup_.log << path << ": " << PackedFetcher::Describe(result) << " (" << ftp.LastMessage() << ")\n";
            if (view_.Exists())
                view_.SetStatusText(result == PackedFetcher::Result::NotFound ? path + "文件不存在"
                                                                              : "错误: 无法下载" + path);
            return -1;
        }
        if (view_.Exists())
            view_.SetProgress(static_cast<double>(number) / count);
    }
    // Only a complete run makes the server's list the local one.
    if (skipped)
        return 0;
    std::remove((content + "filelist.xml").c_str());
    std::rename(serverListPath.c_str(), (content + "filelist.xml").c_str());
    return 0;
}
} // namespace hl

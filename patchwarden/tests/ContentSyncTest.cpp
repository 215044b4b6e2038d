#include "patchwarden/ContentSync.h"

#include "patchwarden/FileIndex.h"
#include "patchwarden/OneShotRuns.h"
#include "patchwarden/ZlibPack.h"
#include "patchwarden/tests/FtpTestServer.h"
#include "platform/NamedMutex.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>
#include <zlib.h>

namespace
{
/// Records what the worker did to the window.
class RecordingView : public hl::IUpdateView
{
public:
    void SetStatusText(const std::string& text) override { status.push_back(text); }
    void SetCurrentFile(const std::string& name, int) override { files.push_back(name); }
    void SetFileCount(int total) override { count = total; }
    void SetProgress(double fraction) override { progress = fraction; }
    void ShowFinished() override { finished = true; }
    void StopFakeProgress() override {}
    void ShowFull() override { shown = true; }
    void Hide() override {}
    void End(int r) override { result = r; }
    bool Exists() const override { return true; }
    bool Cancelled() const override { return cancelled.load(); }

    std::vector<std::string> status;
    std::vector<std::string> files;
    int count = -1;
    double progress = 0;
    bool finished = false;
    bool shown = false;
    int result = 0;
    std::atomic<bool> cancelled{false};
};

std::string Noise(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes)
    {
        seed = seed * 214013u + 2531011u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

class ContentSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server_.Write("content/a.txt", "new a");
        server_.Write("content/sub/b.lua", "new b");
        server_.Write("content/same.txt", "same");
        server_.Write("content/onlyOnServer.txt", "x");
        local_.Write("Content/a.txt", "old a");
        local_.Write("Content/sub/b.lua", "old b");
        local_.Write("Content/same.txt", "same");
        local_.Write("Content/onlyLocal.txt", "mine");
    }

    void Publish()
    {
        std::ostringstream out;
        ASSERT_TRUE(hl::OneShotRuns::Publish(server_ / "content", 1, out));
    }

    /// A run against the server on port; a run beside another gets a clock and a log of its own.
    hl::ContentSync::Setup SetupFor(int port, hl::IClock& clock, std::ostream& log,
                                    const std::string& directory = "content")
    {
        hl::ServerLine line;
        EXPECT_TRUE(hl::ParseServerLine(
            line, "test,127.0.0.1," + std::to_string(port) + ",up,/Content," + directory + ",127.0.0.1,1",
            local_.Path()));
        hl::ContentSync::Setup setup{line, local_ / "Content/", clock, log,
                                     [this]
                                     {
                                         ++launches_;
                                         return true;
                                     }};
        setup.box = &box_;
        return setup;
    }

    int Sync(int port, RecordingView& view, const std::string& directory = "content")
    {
        return hl::ContentSync(SetupFor(port, clock_, log_, directory), view).UpdateThread();
    }

    /// The install's own list as an earlier update left it: the server's.
    void KeepTheServersList() { local_.Write("Content/filelist.xml", server_.Read("content/filelist.xml")); }

    /// The paths the local list names.
    std::vector<std::string> LocalListNames()
    {
        hl::FileIndex list;
        EXPECT_TRUE(list.LoadFileIndex(local_ / "Content/filelist.xml"));
        std::vector<std::string> names;
        for (const auto& entry : list.files)
            names.push_back(entry.first);
        return names;
    }

    hltest::TempFolder server_;
    hltest::TempFolder local_;
    hl::ManualClock clock_;
    std::ostringstream log_;
    hl::RecordingMessageBox box_;
    std::atomic<int> launches_{0};
};
} // namespace

TEST_F(ContentSyncTest, FetchesChangedFilesOnlyAndAdoptsTheServerList)
{
    Publish();
    FtpTestServer ftp(server_.Path());
    RecordingView view;
    EXPECT_EQ(Sync(ftp.Port(), view), 0) << log_.str();
    EXPECT_EQ(local_.Read("Content/a.txt"), "new a");
    EXPECT_EQ(local_.Read("Content/sub/b.lua"), "new b");
    EXPECT_FALSE(local_.Exists("Content/onlyOnServer.txt")); // new files come on demand
    EXPECT_EQ(local_.Read("Content/onlyLocal.txt"), "mine");
    EXPECT_TRUE(local_.Exists("Content/a.txt.kz"));
    EXPECT_FALSE(local_.Exists("Content/same.txt.kz"));
    // The server's list, narrowed to the files the install holds: the new file still comes on demand.
    EXPECT_EQ(LocalListNames(), (std::vector<std::string>{"a.txt", "same.txt", "sub/b.lua"}));
    EXPECT_EQ(view.count, 2);
    EXPECT_EQ(view.files, (std::vector<std::string>{"a.txt", "sub/b.lua"}));
    EXPECT_TRUE(view.shown);
    EXPECT_TRUE(view.finished);
    EXPECT_DOUBLE_EQ(view.progress, 1.0);
    EXPECT_EQ(view.result, 2);
    EXPECT_EQ(launches_, 1);

    // A second run finds nothing to do: the window never shows.
    RecordingView again;
    EXPECT_EQ(Sync(ftp.Port(), again), 0);
    EXPECT_EQ(again.count, 0);
    EXPECT_FALSE(again.shown);
    EXPECT_EQ(again.result, 2);
    EXPECT_EQ(launches_, 2);
}

TEST_F(ContentSyncTest, UpToDateContentDownloadsNothing)
{
    local_.Write("Content/a.txt", "new a");
    local_.Write("Content/sub/b.lua", "new b");
    Publish();
    FtpTestServer ftp(server_.Path());
    RecordingView view;
    EXPECT_EQ(Sync(ftp.Port(), view), 0);
    EXPECT_EQ(view.count, 0);
    EXPECT_FALSE(view.shown);
    EXPECT_FALSE(local_.Exists("Content/a.txt.kz"));
    EXPECT_EQ(launches_, 1);
}

// A file the install's list names and its disk lacks (deleted, its folder gone) comes back with the update, with
// the window's progress like a changed file; a file only on the server still does not come.
TEST_F(ContentSyncTest, FilesTheInstallLostComeBackWithTheUpdate)
{
    Publish();
    KeepTheServersList();
    std::filesystem::remove_all(local_ / "Content/sub");
    std::filesystem::remove(local_ / "Content/same.txt");
    FtpTestServer ftp(server_.Path());
    RecordingView view;
    EXPECT_EQ(Sync(ftp.Port(), view), 0) << log_.str();
    EXPECT_EQ(local_.Read("Content/sub/b.lua"), "new b");
    EXPECT_EQ(local_.Read("Content/same.txt"), "same");
    EXPECT_EQ(view.files, (std::vector<std::string>{"a.txt", "onlyOnServer.txt", "same.txt", "sub/b.lua"}))
        << "the list an earlier update left named the server's new file too";
    EXPECT_TRUE(view.shown);
    EXPECT_DOUBLE_EQ(view.progress, 1.0);
    EXPECT_EQ(launches_, 1);
    EXPECT_TRUE(box_.boxes.empty());

    // Once the install's list names what it holds, a file only on the server is left to come on demand.
    server_.Write("content/later.txt", "later");
    hl::FileIndex serverList;
    ASSERT_TRUE(serverList.LoadFileIndex(server_ / "content/filelist.xml"));
    serverList.files["later.txt"] = hl::FileIndex::FileDigest(server_ / "content/later.txt");
    ASSERT_TRUE(serverList.SaveFileIndex(server_ / "content/filelist.xml"));
    std::filesystem::remove(local_ / "Content/a.txt");
    RecordingView again;
    EXPECT_EQ(Sync(ftp.Port(), again), 0) << log_.str();
    EXPECT_EQ(again.files, (std::vector<std::string>{"a.txt"}));
    EXPECT_FALSE(local_.Exists("Content/later.txt"));
    EXPECT_EQ(LocalListNames(), (std::vector<std::string>{"a.txt", "onlyOnServer.txt", "same.txt", "sub/b.lua"}));
}

// A run that stops keeps the install's own list, so the next run still knows what the install lost.
TEST_F(ContentSyncTest, ARunThatStopsLeavesTheLostFilesNamedForTheNext)
{
    Publish();
    KeepTheServersList();
    const std::string list = local_.Read("Content/filelist.xml");
    std::filesystem::remove(local_ / "Content/sub/b.lua");
    std::filesystem::rename(server_ / "content/a.txt.kz", server_ / "a.txt.kz"); // a.txt comes first and fails
    std::filesystem::rename(server_ / "content/a.txt", server_ / "a.txt");
    FtpTestServer ftp(server_.Path());
    RecordingView failed;
    EXPECT_EQ(Sync(ftp.Port(), failed), -1);
    EXPECT_EQ(failed.status.back(), "a.txt文件不存在");
    EXPECT_EQ(local_.Read("Content/filelist.xml"), list);
    EXPECT_FALSE(local_.Exists("Content/sub/b.lua"));

    std::filesystem::rename(server_ / "a.txt.kz", server_ / "content/a.txt.kz");
    RecordingView next;
    EXPECT_EQ(Sync(ftp.Port(), next), 0) << log_.str();
    EXPECT_EQ(local_.Read("Content/sub/b.lua"), "new b");
}

namespace
{
struct Unreachable
{
    const char* name;
    /// Makes the server unusable for the run; the port to use.
    int (*breakIt)(hltest::TempFolder& server, std::unique_ptr<FtpTestServer>& ftp);
    const char* directory;
};

void PrintTo(const Unreachable& u, std::ostream* os)
{
    *os << u.name;
}

class ContentSyncUnreachableTest : public ContentSyncTest, public ::testing::WithParamInterface<Unreachable>
{
};
} // namespace

// When the server cannot be asked, or holds no right copy, the files the install lost cannot come: the box names them
// and says what to do, and the client still starts (the pet without a texture is drawn plain, without a mesh its
// start tells it).
TEST_P(ContentSyncUnreachableTest, TheBoxNamesTheLostFiles)
{
    Publish();
    KeepTheServersList();
    local_.Write("Content/onlyOnServer.txt", "x");
    std::filesystem::remove_all(local_ / "Content/sub");
    std::unique_ptr<FtpTestServer> ftp;
    const int port = GetParam().breakIt(server_, ftp);
    RecordingView view;
    Sync(port, view, GetParam().directory);
    ASSERT_EQ(box_.boxes.size(), 1u) << log_.str();
    EXPECT_EQ(box_.boxes[0].caption, hl::ContentSync::kMissingCaption);
    EXPECT_NE(box_.boxes[0].text.find("Content/sub/b.lua"), std::string::npos) << box_.boxes[0].text;
    EXPECT_NE(box_.boxes[0].text.find("检查网络连接"), std::string::npos);
    EXPECT_EQ(box_.boxes[0].text.find("a.txt"), std::string::npos) << "only what is lost";
    EXPECT_NE(log_.str().find("Content/sub/b.lua is missing"), std::string::npos) << log_.str();
    EXPECT_EQ(launches_ + (view.result == 1 ? 1 : 0), 1) << "the client starts all the same";
    EXPECT_FALSE(local_.Exists("Content/filelist_new.xml"));
}

INSTANTIATE_TEST_SUITE_P(Servers, ContentSyncUnreachableTest,
                         ::testing::Values(Unreachable{"NoConnection",
                                                       [](hltest::TempFolder& s, std::unique_ptr<FtpTestServer>&)
                                                       {
                                                           FtpTestServer gone(s.Path());
                                                           return gone.Port();
                                                       },
                                                       "content"},
                                           Unreachable{"NoContentFolder",
                                                       [](hltest::TempFolder& s, std::unique_ptr<FtpTestServer>& ftp)
                                                       {
                                                           ftp = std::make_unique<FtpTestServer>(s.Path());
                                                           return ftp->Port();
                                                       },
                                                       "nowhere"},
                                           Unreachable{"NoList",
                                                       [](hltest::TempFolder& s, std::unique_ptr<FtpTestServer>& ftp)
                                                       {
                                                           std::filesystem::remove(s / "content/filelist.xml");
                                                           ftp = std::make_unique<FtpTestServer>(s.Path());
                                                           return ftp->Port();
                                                       },
                                                       "content"},
                                           // The server holds a copy of the lost file that fails its digest.
                                           Unreachable{"WrongCopy",
                                                       [](hltest::TempFolder& s, std::unique_ptr<FtpTestServer>& ftp)
                                                       {
                                                           s.Write("content/sub/b.lua", "tampered");
                                                           hl::ZlibPack::PackToFile(s / "content/sub/b.lua",
                                                                                    s / "content/sub/b.lua.kz");
                                                           ftp = std::make_unique<FtpTestServer>(s.Path());
                                                           return ftp->Port();
                                                       },
                                                       "content"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentSyncTextTest, AWholeFolderGoneIsNamedInPartAndCounted)
{
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("material/t" + std::to_string(i) + ".png");
    const std::string text = hl::ContentSync::MissingText(names);
    EXPECT_NE(text.find("Content/material/t7.png"), std::string::npos);
    EXPECT_EQ(text.find("t8.png"), std::string::npos);
    EXPECT_NE(text.find("另有 4 个文件"), std::string::npos) << text;
}

// The server's SIZE may lie about the list: a list that arrived whole and parses is used.
class ContentSyncLyingSizeTest : public ContentSyncTest, public ::testing::WithParamInterface<long>
{
};

TEST_P(ContentSyncLyingSizeTest, AListThatArrivedWholeIsUsed)
{
    Publish();
    ASSERT_FALSE(server_.Exists("content/filelist.xml.kz")) << "the list lies on the server plain";
    FtpTestServer ftp(server_.Path(), FtpTestServer::LyingSize{GetParam()});
    RecordingView view;
    EXPECT_EQ(Sync(ftp.Port(), view), 0) << log_.str();
    EXPECT_EQ(local_.Read("Content/a.txt"), "new a") << log_.str();
    EXPECT_EQ(local_.Read("Content/sub/b.lua"), "new b");
    EXPECT_EQ(launches_, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ContentSyncLyingSizeTest, ::testing::Values(5L, 200000L));

TEST_F(ContentSyncTest, PlainFileIsFetchedWhenNoPackedFormExists)
{
    std::ostringstream out;
    hl::OneShotRuns::Publish(server_ / "content", 0, out); // index only, no ".kz"
    FtpTestServer ftp(server_.Path());
    RecordingView view;
    EXPECT_EQ(Sync(ftp.Port(), view), 0) << log_.str();
    EXPECT_EQ(local_.Read("Content/a.txt"), "new a");
    EXPECT_FALSE(local_.Exists("Content/a.txt.kz"));
}

struct Damage
{
    const char* name;
    void (*apply)(hltest::TempFolder& server);
    /// The status naming the file; a bad copy on the server is reported and skipped, a missing one stops the run.
    const char* status;
    bool skipped;
};

void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.name;
}

class ContentSyncDamageTest : public ContentSyncTest, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(ContentSyncDamageTest, KeepsTheOldFileAndStartsTheClientUnlessTheFileIsMissing)
{
    Publish();
    GetParam().apply(server_);
    FtpTestServer ftp(server_.Path());
    RecordingView view;
    EXPECT_EQ(Sync(ftp.Port(), view), GetParam().skipped ? 0 : -1) << log_.str();
    EXPECT_NE(std::find(view.status.begin(), view.status.end(), GetParam().status), view.status.end())
        << view.status.back();
    EXPECT_EQ(local_.Read("Content/a.txt"), "old a");
    EXPECT_EQ(launches_, GetParam().skipped ? 1 : 0);
    EXPECT_EQ(view.result, GetParam().skipped ? 2 : 0) << "the error window stays open";
    if (GetParam().skipped)
        EXPECT_EQ(local_.Read("Content/sub/b.lua"), "new b") << "the other files still arrive";
    EXPECT_NE(local_.Read("Content/filelist.xml"), server_.Read("content/filelist.xml"));
    for (const char* leftover :
         {"Content/a.txt.new", "Content/a.txt.new.inflating", "Content/a.txt.part", "Content/a.txt.kz.part"})
        EXPECT_FALSE(local_.Exists(leftover)) << leftover;
}

// A packed file that inflates to 1 GiB of zeros (about 1 MB on the wire).
void WriteBomb(const std::string& path)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    z_stream stream{};
    deflateInit(&stream, 9);
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> packed(1 << 16);
    for (int block = 0; block < 1024; ++block)
    {
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(zeros.size());
        const int flush = block == 1023 ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            stream.next_out = packed.data();
            stream.avail_out = static_cast<uInt>(packed.size());
            deflate(&stream, flush);
            std::fwrite(packed.data(), 1, packed.size() - stream.avail_out, out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    std::fclose(out);
}

const Damage kDamages[] = {
    {"CorruptPackedFile", [](hltest::TempFolder& s) { s.Write("content/a.txt.kz", "not a zlib stream at all"); },
     "a.txt 校验失败，保留原文件", true},
    {"TruncatedPackedFile",
     [](hltest::TempFolder& s) { s.Write("content/a.txt.kz", s.Read("content/a.txt.kz").substr(0, 6)); },
     "a.txt 校验失败，保留原文件", true},
    {"DigestMismatch",
     [](hltest::TempFolder& s)
     {
         s.Write("content/a.txt", "tampered");
         hl::ZlibPack::PackToFile(s / "content/a.txt", s / "content/a.txt.kz");
     },
     "a.txt 校验失败，保留原文件", true},
    {"PackedBomb", [](hltest::TempFolder& s) { WriteBomb(s / "content/a.txt.kz"); }, "a.txt 校验失败，保留原文件",
     true},
    {"MissingFile",
     [](hltest::TempFolder& s)
     {
         std::filesystem::remove(s / "content/a.txt");
         std::filesystem::remove(s / "content/a.txt.kz");
     },
     "a.txt文件不存在", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContentSyncDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentSyncTest, LeftoversOfAKilledInflationGoAtTheNextStart)
{
    Publish();
    local_.Write("Content/a.txt.new.inflating", std::string(4096, '\0'));
    local_.Write("Content/sub/b.lua.new.inflating", "half");
    FtpTestServer ftp(server_.Path());
    RecordingView view;
    EXPECT_EQ(Sync(ftp.Port(), view), 0);
    EXPECT_FALSE(local_.Exists("Content/a.txt.new.inflating"));
    EXPECT_FALSE(local_.Exists("Content/sub/b.lua.new.inflating"));
}

TEST_F(ContentSyncTest, ADeeplyNestedServerListIsRefusedAndTheClientStarts)
{
    std::string nested = "<FileList>";
    for (int i = 0; i < 60000; ++i)
        nested += "<a>";
    server_.Write("content/filelist.xml", nested);
    hl::ZlibPack::PackToFile(server_ / "content/filelist.xml", server_ / "content/filelist.xml.kz");
    FtpTestServer ftp(server_.Path());
    RecordingView view;
    EXPECT_EQ(Sync(ftp.Port(), view), 0);
    EXPECT_EQ(launches_, 1);
    EXPECT_EQ(local_.Read("Content/a.txt"), "old a");
}

TEST_F(ContentSyncTest, ServerDyingMidTransferKeepsOldContentAndTheNextRunCompletes)
{
    server_.Write("content/big.bin", Noise(600 * 1024, 7));
    local_.Write("Content/big.bin", "old big");
    Publish();
    RecordingView view;
    {
        FtpTestServer slow(server_.Path(), 100 * 1024);
        std::atomic<bool> stop{false};
        std::thread killer(
            [&]
            {
                // Kill the server once the big file is on its way.
                bool onItsWay = false;
                hltest::WaitFor(
                    [&]
                    {
                        std::error_code error;
                        const auto size = std::filesystem::file_size(local_ / "Content/big.bin.kz.part", error);
                        onItsWay = !error && size > 100 * 1024;
                        return onItsWay || stop;
                    },
                    10000, 5);
                if (onItsWay)
                    slow.Kill();
            });
        EXPECT_EQ(Sync(slow.Port(), view), -1) << log_.str() << view.files.size();
        stop = true;
        killer.join();
    }
    EXPECT_EQ(local_.Read("Content/big.bin"), "old big");
    EXPECT_EQ(launches_, 0);

    FtpTestServer ftp(server_.Path());
    RecordingView next;
    EXPECT_EQ(Sync(ftp.Port(), next), 0) << log_.str();
    EXPECT_EQ(local_.Read("Content/big.bin"), server_.Read("content/big.bin"));
    EXPECT_EQ(local_.Read("Content/a.txt"), "new a");
    EXPECT_FALSE(local_.Exists("Content/big.bin.kz.part"));
    EXPECT_EQ(launches_, 1);
}

TEST_F(ContentSyncTest, NoServerOrNoFolderEndsWithOneSoTheCallerStartsTheClient)
{
    Publish();
    RecordingView unreachable;
    {
        FtpTestServer gone(server_.Path());
        const int port = gone.Port();
        gone.Kill();
        EXPECT_EQ(Sync(port, unreachable), 0);
    }
    EXPECT_EQ(unreachable.status.back(), "无法连接到升级服务器，升级失败。");
    EXPECT_EQ(unreachable.result, 1);

    FtpTestServer ftp(server_.Path());
    RecordingView noFolder;
    EXPECT_EQ(Sync(ftp.Port(), noFolder, "nowhere"), -1);
    EXPECT_EQ(noFolder.status.back(), "非法的服务器目录，升级失败。");
    EXPECT_EQ(noFolder.result, 1);
    EXPECT_EQ(launches_, 0);
    EXPECT_TRUE(box_.boxes.empty()) << "nothing lost, nothing to tell";
}

// Ended by the user (Enter, Escape, the close button), the update stops the transfer under way at once, however slow
// the line: the file on its way keeps its old copy, the files fetched before stay, and the worker starts nothing.
TEST_F(ContentSyncTest, CancelStopsTheTransferUnderWayAtOnce)
{
    server_.Write("content/big.bin", Noise(95749, 3));
    local_.Write("Content/big.bin", "old big");
    Publish();
    FtpTestServer ftp(server_.Path(), 512);
    RecordingView view;
    std::chrono::steady_clock::time_point cancelledAt{};
    std::thread user(
        [&]
        {
            // Once the big file is on its way.
            hltest::WaitFor(
                [&]
                {
                    std::error_code error;
                    return std::filesystem::file_size(local_ / "Content/big.bin.kz.part", error) > 0 && !error;
                },
                60000, 10);
            cancelledAt = std::chrono::steady_clock::now();
            view.cancelled = true;
        });
    EXPECT_EQ(Sync(ftp.Port(), view), -1) << log_.str();
    const auto ended = std::chrono::steady_clock::now();
    user.join();
    EXPECT_LT(ended - cancelledAt, std::chrono::seconds(3)) << "the transfer under way went on";
    EXPECT_EQ(local_.Read("Content/a.txt"), "new a");
    EXPECT_EQ(local_.Read("Content/big.bin"), "old big");
    EXPECT_EQ(local_.Read("Content/sub/b.lua"), "old b");
    EXPECT_EQ(view.result, 2);
    EXPECT_EQ(launches_, 0);
}

// A server that answers and then trickles a byte a second makes no useful progress: the run gives it up in bounded
// time, and the client starts on the content it has.
TEST_F(ContentSyncTest, ATricklingServerIsGivenUpAndTheClientStartsOnTheOldContent)
{
    Publish();
    FtpTestServer ftp(FtpTestServer::Trickling{}, server_.Path());
    RecordingView view;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Sync(ftp.Port(), view), 0) << log_.str();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(40)) << log_.str();
    EXPECT_EQ(launches_, 1);
    EXPECT_EQ(view.result, 2);
    EXPECT_EQ(local_.Read("Content/a.txt"), "old a");
}

// A disk too full for the server's list is told as such, not as a server without a usable list; nothing is
// synchronised and the client starts on the content it has.
TEST_F(ContentSyncTest, ADiskTooFullForTheListIsToldAsSuch)
{
    Publish();
    FtpTestServer ftp(server_.Path());
    hl::ServerLine line;
    ASSERT_TRUE(hl::ParseServerLine(
        line, "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1", local_.Path()));
    hl::ContentSync::Setup setup{line,
                                 local_ / "Content/",
                                 clock_,
                                 log_,
                                 [this]
                                 {
                                     ++launches_;
                                     return true;
                                 },
                                 [](const std::string&) { return hl::PackedFetcher::kDiskReserve + 16; }};
    RecordingView view;
    EXPECT_EQ(hl::ContentSync(setup, view).UpdateThread(), 0);
    EXPECT_NE(log_.str().find("the disk is too full for the server's filelist.xml"), std::string::npos) << log_.str();
    EXPECT_EQ(log_.str().find("no usable filelist.xml"), std::string::npos) << log_.str();
    EXPECT_EQ(local_.Read("Content/a.txt"), "old a");
    EXPECT_EQ(launches_, 1);
}

// The install's list is replaced only by a whole new one: a write that breaks off (a full disk, a killed run) leaves
// the old list as it was, and says so in the log.
TEST_F(ContentSyncTest, AWriteOfTheListThatBreaksOffLeavesTheOldListWhole)
{
    Publish();
    hl::FileIndex old;
    old.BuildFileIndex(local_ / "Content", hl::FileIndex::IndexOnly, log_);
    ASSERT_TRUE(old.SaveFileIndex(local_ / "Content/filelist.xml"));
    const std::string list = local_.Read("Content/filelist.xml");
    FtpTestServer ftp(server_.Path());
    hl::ContentSync::Setup setup = SetupFor(ftp.Port(), clock_, log_);
    int writes = 0;
    setup.saveList = [&writes](const hl::FileIndex& index, const std::string& fileName)
    {
        ++writes;
        index.SaveFileIndex(fileName);
        std::filesystem::resize_file(fileName, std::filesystem::file_size(fileName) / 2);
        return false;
    };
    RecordingView view;
    EXPECT_EQ(hl::ContentSync(setup, view).UpdateThread(), 0) << log_.str();
    ASSERT_EQ(writes, 1) << "the install holds only part of the server's list, which is written anew";
    EXPECT_EQ(local_.Read("Content/a.txt"), "new a");
    EXPECT_EQ(local_.Read("Content/filelist.xml"), list);
    EXPECT_NE(log_.str().find("filelist.xml is not replaced"), std::string::npos) << log_.str();
    EXPECT_FALSE(local_.Exists("Content/filelist_new.xml"));
    EXPECT_EQ(launches_, 1);
}

// Two starts of the update a moment apart while a file is lost: the second waits, saying so, until the first has
// ended, and then finds nothing to fetch; the lost file arrives once and whole.
TEST_F(ContentSyncTest, ASecondSynchronisationWaitsForTheFirstToEnd)
{
    server_.Write("content/big.bin", Noise(300 * 1024, 11));
    Publish();
    KeepTheServersList();
    FtpTestServer ftp(server_.Path(), 100 * 1024);
    hl::ManualClock firstClock;
    std::ostringstream firstLog;
    RecordingView first;
    std::atomic<bool> firstEnded{false};
    std::thread firstRun(
        [&]
        {
            EXPECT_EQ(hl::ContentSync(SetupFor(ftp.Port(), firstClock, firstLog), first).UpdateThread(), 0)
                << firstLog.str();
            firstEnded = true;
        });
    const bool fetching = hltest::WaitFor(
        [&]
        {
            std::error_code error;
            return std::filesystem::file_size(local_ / "Content/big.bin.kz.part", error) > 0 && !error;
        },
        60000, 5);
    RecordingView second;
    const int result = Sync(ftp.Port(), second);
    const bool endedFirst = firstEnded;
    firstRun.join();
    ASSERT_TRUE(fetching) << firstLog.str();
    EXPECT_EQ(result, 0) << log_.str();
    EXPECT_TRUE(endedFirst) << "the second run ended before the first";
    EXPECT_NE(std::find(second.status.begin(), second.status.end(), hl::ContentSync::kWaitingText),
              second.status.end());
    EXPECT_EQ(first.files, (std::vector<std::string>{"a.txt", "big.bin", "onlyOnServer.txt", "sub/b.lua"}));
    EXPECT_TRUE(second.files.empty()) << "fetched twice: " << second.files.front();
    EXPECT_EQ(local_.Read("Content/big.bin"), server_.Read("content/big.bin"));
    EXPECT_EQ(launches_, 2) << "each run starts the client; the client's one-instance rule does the rest";
}

// A wait for another run is bounded: past the bound the content is left to the other run and the client starts on
// what the install has; the user may also end the waiting window.
TEST_F(ContentSyncTest, AWaitForAnotherRunEndsAtItsBoundOrWithTheUser)
{
    Publish();
    FtpTestServer ftp(server_.Path());
    hl::NamedMutex other(hl::ContentSync::LockName(local_ / "Content/"));
    ASSERT_EQ(other.result(), hl::NamedMutex::Result::Created);
    hl::ContentSync::Setup setup = SetupFor(ftp.Port(), clock_, log_);
    setup.otherRunWait = std::chrono::milliseconds(1500);
    RecordingView bounded;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(hl::ContentSync(setup, bounded).UpdateThread(), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
    EXPECT_LT(waited, std::chrono::seconds(30));
    EXPECT_EQ(bounded.status.back(), hl::ContentSync::kWaitingText);
    EXPECT_TRUE(bounded.shown);
    EXPECT_EQ(bounded.result, 1) << "the caller starts the client";
    EXPECT_EQ(local_.Read("Content/a.txt"), "old a");

    RecordingView ended;
    ended.cancelled = true;
    EXPECT_EQ(Sync(ftp.Port(), ended), 0);
    EXPECT_EQ(ended.result, 0) << "the window the user ended says how it ended";
    EXPECT_EQ(launches_, 0);
    EXPECT_EQ(local_.Read("Content/a.txt"), "old a");
}

// A first install's content folder, not made yet, is one folder to the lock however a run writes it: a run given it
// with its trailing slash waits for one given it without.
TEST_F(ContentSyncTest, AContentFolderNotMadeYetIsLockedUnderOneNameWithOrWithoutItsTrailingSlash)
{
    Publish();
    std::filesystem::remove_all(local_ / "Content");
    FtpTestServer ftp(server_.Path());
    hl::NamedMutex other(hl::ContentSync::LockName(local_ / "Content"));
    ASSERT_EQ(other.result(), hl::NamedMutex::Result::Created);
    hl::ContentSync::Setup setup = SetupFor(ftp.Port(), clock_, log_);
    ASSERT_EQ(setup.contentFolder.back(), '/');
    setup.otherRunWait = std::chrono::milliseconds(500);
    RecordingView view;
    EXPECT_EQ(hl::ContentSync(setup, view).UpdateThread(), 0);
    EXPECT_NE(std::find(view.status.begin(), view.status.end(), hl::ContentSync::kWaitingText), view.status.end())
        << log_.str();
    EXPECT_NE(log_.str().find("the other update still runs"), std::string::npos) << log_.str();
    EXPECT_TRUE(view.files.empty()) << "fetched beside the other run: " << view.files.front();
}

// A content folder that cannot be written (a file where a folder must be, which stops root too): the window says the
// file could not be downloaded, the log says why, and the run stops with its window open.
TEST_F(ContentSyncTest, AFolderThatCannotBeWrittenStopsTheRunAndTheLogSaysWhy)
{
    Publish();
    KeepTheServersList();
    std::filesystem::remove_all(local_ / "Content/sub");
    local_.Write("Content/sub", "in the folder's place");
    FtpTestServer ftp(server_.Path());
    RecordingView view;
    EXPECT_EQ(Sync(ftp.Port(), view), -1) << log_.str();
    ASSERT_FALSE(view.status.empty());
    EXPECT_EQ(view.status.back(), "错误: 无法下载sub/b.lua");
    EXPECT_NE(log_.str().find("sub/b.lua: the local file cannot be written"), std::string::npos) << log_.str();
    EXPECT_EQ(local_.Read("Content/sub"), "in the folder's place");
    EXPECT_EQ(view.result, 0) << "the error window stays open";
    EXPECT_EQ(launches_, 0);
}

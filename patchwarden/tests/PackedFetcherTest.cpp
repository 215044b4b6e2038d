#include "patchwarden/PackedFetcher.h"

#include "patchwarden/FileIndex.h"
#include "patchwarden/ZlibPack.h"
#include "patchwarden/tests/FtpTestServer.h"
#include "testsupport/TempFolder.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace
{
struct FetchCase
{
    const char* what;
    /// Lays out content/a.txt (and its packed form) in the server's folder.
    std::function<void(hltest::TempFolder&)> serve;
    std::uint64_t freeBytes; ///< what the disk has free, reserve included
    hl::PackedFetcher::Result result;
    const char* words; ///< part of what the log says about the result
};

std::string Packed(hltest::TempFolder& server, const std::string& plain)
{
    server.Write("scratch/plain", plain);
    EXPECT_EQ(hl::ZlibPack::PackToFile(server / "scratch/plain", server / "scratch/plain.kz"), 0);
    return server.Read("scratch/plain.kz");
}

class PackedFetcherTest : public ::testing::TestWithParam<FetchCase>
{
};
} // namespace

// A file that does not fit, or a packed file that stops early, is told as what it is; the old copy stays and
// nothing of the new one is left behind.
TEST_P(PackedFetcherTest, SaysWhatWentWrongAndKeepsTheOldFile)
{
    hltest::TempFolder server;
    hltest::TempFolder local;
    GetParam().serve(server);
    local.Write("a.txt", "old copy");
    FtpTestServer ftp(server.Path());
    hl::FtpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", ftp.Port(), "", ""));
    ASSERT_TRUE(client.SetDirectory("content"));
    hl::PackedFetcher fetcher(client);
    const std::uint64_t freeBytes = GetParam().freeBytes;
    fetcher.freeSpace = [freeBytes](const std::string&) { return freeBytes; };
    const auto result = fetcher.GetPacked("a.txt", local / "a.txt", "");
    EXPECT_EQ(result, GetParam().result);
    EXPECT_NE(std::string(hl::PackedFetcher::Describe(result)).find(GetParam().words), std::string::npos)
        << hl::PackedFetcher::Describe(result);
    EXPECT_EQ(local.Read("a.txt"), "old copy");
    for (const auto& entry : std::filesystem::directory_iterator(local.Path()))
        if (entry.path().filename() != "a.txt")
            EXPECT_LE(entry.file_size(), freeBytes) << entry.path();
}

const FetchCase kFetchCases[] = {
    {"BombOnASmallDisk",
     [](hltest::TempFolder& s) { s.Write("content/a.txt.kz", Packed(s, std::string(10u << 20, '\0'))); },
     hl::PackedFetcher::kDiskReserve + (3u << 20), hl::PackedFetcher::Result::NoRoom, "room on the disk"},
    {"PlainFileLargerThanTheDisk", [](hltest::TempFolder& s) { s.Write("content/a.txt", std::string(4u << 20, 'x')); },
     hl::PackedFetcher::kDiskReserve + (1u << 20), hl::PackedFetcher::Result::NoRoom, "room on the disk"},
    {"PackedFileCutShort",
     [](hltest::TempFolder& s)
     {
         std::string packed = Packed(s, std::string(200000, 'a') + std::string(200000, 'b'));
         s.Write("content/a.txt.kz", packed.substr(0, packed.size() / 2));
     },
     UINT64_MAX, hl::PackedFetcher::Result::CutShort, "ends early"},
    {"PackedFileDamaged", [](hltest::TempFolder& s) { s.Write("content/a.txt.kz", "not a zlib stream at all"); },
     UINT64_MAX, hl::PackedFetcher::Result::Corrupt, "damaged"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PackedFetcherTest, ::testing::ValuesIn(kFetchCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A write that finds the disk full is told as such, not as a damaged packed file.
TEST(ZlibPackNoRoomTest, AFullDiskIsToldAsNoRoom)
{
    hltest::TempFolder dir;
    dir.Write("plain", std::string(1u << 20, '\0'));
    ASSERT_EQ(hl::ZlibPack::PackToFile(dir / "plain", dir / "plain.kz"), 0);
    dir.Write("target", "old");
    // A file-size limit stands for the full disk: writes past it fail as they do there.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int code = hl::ZlibPack::UnpackToFile(dir / "plain.kz", dir / "target");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, hl::ZlibPack::kNoRoom);
    EXPECT_EQ(dir.Read("target"), "old");
    EXPECT_FALSE(dir.Exists(std::string("target") + hl::ZlibPack::kTemporarySuffix));
}

namespace
{
struct LyingSizeCase
{
    const char* what;
    long size;   ///< what the server's SIZE says of every file
    bool packed; ///< the file lies on the server packed, else plain
};

class PackedFetcherLyingSizeTest : public ::testing::TestWithParam<LyingSizeCase>
{
};
} // namespace

// The server's SIZE may be wrong: a file sent whole whose digest matches the list is kept, whatever SIZE said.
TEST_P(PackedFetcherLyingSizeTest, AWholeFileWithTheListedDigestIsKept)
{
    hltest::TempFolder server;
    hltest::TempFolder local;
    std::string plain(95749, '\0');
    unsigned seed = 11;
    for (char& c : plain)
    {
        seed = seed * 214013u + 2531011u;
        c = static_cast<char>(seed >> 16);
    }
    if (GetParam().packed)
        server.Write("content/a.bin.kz", Packed(server, plain));
    else
        server.Write("content/a.bin", plain);
    local.Write("a.bin", "old copy");
    local.Write("digest-of", plain);
    FtpTestServer ftp(server.Path(), FtpTestServer::LyingSize{GetParam().size});
    hl::FtpClient client;
    client.pauseBeforeResume = [] {};
    ASSERT_TRUE(client.Connect("127.0.0.1", ftp.Port(), "", ""));
    ASSERT_TRUE(client.SetDirectory("content"));
    hl::PackedFetcher fetcher(client);
    const auto result = fetcher.GetPacked("a.bin", local / "a.bin", hl::FileIndex::FileDigest(local / "digest-of"));
    EXPECT_EQ(result, hl::PackedFetcher::Result::Ok) << hl::PackedFetcher::Describe(result);
    EXPECT_TRUE(local.Read("a.bin") == plain) << "the fetched file is not the server's";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PackedFetcherLyingSizeTest,
                         ::testing::Values(LyingSizeCase{"PackedSaidTooSmall", 5, true},
                                           LyingSizeCase{"PackedSaidTooLarge", 200000, true},
                                           LyingSizeCase{"PlainSaidTooSmall", 5, false},
                                           LyingSizeCase{"PlainSaidTooLarge", 200000, false}),
                         [](const auto& info) { return std::string(info.param.what); });

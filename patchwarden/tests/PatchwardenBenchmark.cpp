// How fast Patchwarden digests the content and synchronises it from a local FTP server.
#include "patchwarden/ContentSync.h"
#include "patchwarden/FileIndex.h"
#include "patchwarden/OneShotRuns.h"
#include "patchwarden/tests/FtpTestServer.h"
#include "testsupport/TempFolder.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// Ignores every view call except the file count, which BM_FullSync reads after each run. It
// reports a view that exists and is never cancelled.
class NullView : public hl::IUpdateView
{
public:
    void SetStatusText(const std::string&) override {}
    void SetCurrentFile(const std::string&, int) override {}
    void SetFileCount(int total) override { count = total; }
    void SetProgress(double) override {}
    void ShowFinished() override {}
    void StopFakeProgress() override {}
    void ShowFull() override {}
    void Hide() override {}
    void End(int) override {}
    bool Exists() const override { return true; }
    bool Cancelled() const override { return false; }
    int count = 0;
};

/// The sample content of the build (state.range(0) == 0) or 64 files of 1 MB of mixed text and noise.
void FillContent(hltest::TempFolder& folder, const std::string& sub, int which)
{
    // Case 0 copies the build's Content folder, taken from HL_DIST_DIR or the current folder when
    // unset. It then deletes every .kz file and both lists, so only plain files are left to digest
    // or publish.
    if (which == 0)
    {
        const char* dist = std::getenv("HL_DIST_DIR");
        fs::copy(std::string(dist ? dist : ".") + "/Content", folder / sub, fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(folder / sub))
        {
            const std::string name = entry.path().filename().string();
            // The size check keeps substr in range for names of three characters or fewer.
            if (name.size() > 3 && name.substr(name.size() - 3) == ".kz")
                fs::remove(entry.path());
        }
        fs::remove(folder / (sub + "/filelist.xml"));
        fs::remove(folder / (sub + "/filelist_new.xml"));
        return;
    }
    // A fixed seed gives the same bytes on every run. The seed carries over between files, so no
    // two files match.
    unsigned seed = 1;
    for (int file = 0; file < 64; ++file)
    {
        // Only even positions get random bytes and the rest stay 'a', so the content is half text,
        // half noise. 64 files of 1,048,576 bytes make 64 MiB.
        std::string bytes(1 << 20, 'a');
        for (std::size_t i = 0; i < bytes.size(); i += 2)
        {
            seed = seed * 214013u + 2531011u;
            bytes[i] = static_cast<char>(seed >> 16);
        }
        folder.Write(sub + "/media/file" + std::to_string(file) + ".bin", bytes);
    }
}

std::uint64_t Bytes(const std::string& folder)
{
    std::uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            total += entry.file_size();
    return total;
}

void BM_ContentDigest(benchmark::State& state)
{
    hltest::TempFolder folder;
    FillContent(folder, "Content", static_cast<int>(state.range(0)));
    // Measured once before timing, so throughput is counted from the input size.
    const std::uint64_t bytes = Bytes(folder / "Content");
    std::ostringstream log;
    for (auto _ : state)
    {
        // A fresh index on each pass, so every iteration digests all files from scratch.
        hl::FileIndex index;
        index.BuildFileIndex(folder / "Content", hl::FileIndex::IndexOnly, log);
        benchmark::DoNotOptimize(index.hashCode);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    // Decimal megabytes: 67,108,864 bytes show as about 67.1.
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ContentDigest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FullSync(benchmark::State& state)
{
    hltest::TempFolder server;
    FillContent(server, "content", static_cast<int>(state.range(0)));
    const std::uint64_t bytes = Bytes(server / "content");
    std::ostringstream log;
    // Published once, so every iteration fetches the same list and files.
    hl::OneShotRuns::Publish(server / "content", 1, log);
    FtpTestServer ftp(server.Path());
    hl::ManualClock clock;
    int files = 0;
    for (auto _ : state)
    {
        // A fresh local folder filled with "stale" copies is set up untimed. Every listed file
        // then differs, and each timed sync fetches all of them.
        state.PauseTiming();
        hltest::TempFolder local;
        hl::FileIndex list;
        list.LoadFileIndex(server / "content/filelist.xml");
        for (const auto& entry : list.files)
            local.Write("Content/" + entry.first, "stale"); // every file differs
        hl::ServerLine line;
        hl::ParseServerLine(line, "b,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,h,1",
                            local.Path());
        NullView view;
        hl::ContentSync::Setup setup{line, local / "Content/", clock, log, [] { return true; }};
        state.ResumeTiming();
        // A nonzero result marks the run as failed instead of timing it.
        if (hl::ContentSync(setup, view).UpdateThread() != 0)
            state.SkipWithError("sync failed");
        files = view.count;
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.counters["files"] = files;
}
// Wall time, which counts the waits on the FTP server as well as this thread's CPU time.
BENCHMARK(BM_FullSync)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

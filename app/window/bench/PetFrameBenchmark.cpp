// Cost of one pet frame (render, read-back into the window image, paint) at each window size preset, and the
// share of one core the pet takes when the frame loop runs a frame every 30 ms plus the frame's own time.
// Needs an X display: xvfb-run -a -s "-screen 0 1920x1080x24 +extension Composite" ./PetFrameBenchmark
#include "app/tests/TestInstallRoot.h"
#include "app/window/CPetFramePresenter.h"
#include "app/window/CPetRenderTarget.h"
#include "app/window/HLApplication.h"

#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneNode.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
constexpr double kLoopPauseMs = 30.0;

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // every thread, the renderer's workers included
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

/// One application for the whole run, set up in a temporary install root.
HLApplication& App()
{
    static std::unique_ptr<HLApplication> app = []
    {
        char pattern[] = "/tmp/hl-bench-XXXXXX";
        const std::filesystem::path root = mkdtemp(pattern);
        hltest::WriteTestInstallRoot(root, {"RenderSystem_GL", "Codec_STBI"});
        std::filesystem::current_path(root / "Binaries");
        static int argc = 1;
        static char name[] = "PetFrameBenchmark";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        auto created = std::make_unique<HLApplication>();
        if (!created->setup())
            std::abort();
        created->GetPresenter()->SetPauseMs(0);
        return created;
    }();
    return *app;
}

/// state.range(2) != 0: the pet turns a little every frame, so that every frame differs from the last.
void PetFrame(benchmark::State& state)
{
    if (!std::getenv("DISPLAY"))
    {
        state.SkipWithError("needs an X display");
        return;
    }
    HLApplication& app = App();
    app.GetPetTarget()->Resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    app.GetPetWindow()->resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    app.GetRoot()->renderOneFrame(); // warm up at this size

    const double cpuStart = ProcessCpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    const bool moving = state.range(2) != 0;
    for (auto _ : state)
    {
        if (moving)
            app.GetPackNode()->yaw(Ogre::Degree(3.f));
        app.GetRoot()->renderOneFrame(); // renders, reads back and paints through the presenter
    }
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    const double frames = static_cast<double>(state.iterations());
    const double frameMs = wallMs / frames;
    const double cpuMs = (ProcessCpuMs() - cpuStart) / frames;
    state.counters["ms_per_frame"] = frameMs;
    state.counters["cpu_ms_per_frame"] = cpuMs;
    state.counters["core_share_pct"] = 100.0 * cpuMs / (kLoopPauseMs + frameMs);
}

BENCHMARK(PetFrame)
    ->Args({240, 180, 0})
    ->Args({320, 240, 0})
    ->Args({400, 300, 0})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Unit(benchmark::kMillisecond);
} // namespace

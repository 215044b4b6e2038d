/*
 * Measures the message bus alone with Google Benchmark. Six handlers with empty actions are wired
 * to a bus and fed the four posts of a typical frame. Posting, dispatching, both together, and a
 * dispatch with nothing queued are timed separately. Each benchmark builds its own bus, so no
 * queue or counter state carries from one to the next.
 */
#include "bus/BaseAction.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// A handler with real ranges and an empty action, so the figures measure the bus alone.
class IdleAction : public BaseAction
{
public:
    explicit IdleAction(ActionKind kind) : kind_(kind) {}
    // Takes its kind's id ranges from the queue, so scanning and removal cost what a real
    // handler's would.
    void ProcessMessages(CMessageSystem* bus) override { ScanQueue(bus, RangesOf(kind_)); }

protected:
    void Act(int, const ParamList& params) override { benchmark::DoNotOptimize(params.data()); }

private:
    ActionKind kind_;
};

struct WiredBus
{
    WiredBus()
    {
        for (ActionKind kind : {ActionKind::Avatar, ActionKind::Net, ActionKind::Help, ActionKind::File,
                                ActionKind::Toy, ActionKind::Interactive})
            handlers.push_back(std::make_unique<IdleAction>(kind));
        // Every handler but the last goes on the dispatch list; the last, Interactive, becomes the
        // frame handler, which Dispatch runs after the list.
        for (std::size_t i = 0; i + 1 < handlers.size(); ++i)
            bus.AddHandler(handlers[i].get());
        bus.SetFrameHandler(handlers.back().get());
    }
    CMessageSystem bus;
    std::vector<std::unique_ptr<IdleAction>> handlers;
};

// The posts a frame typically carries: a log line, a timed sound, a click and a plain event.
void PostTypicalFrame(CMessageSystem& bus)
{
    // Each of these ids has an acting handler (help 28, interactive 23 and 14, avatar 48), so one
    // dispatch empties the queue.
    bus.Post(Msg::ConsoleLine, "%s%s", "scriptLoader::CallFunction event_head", "light green");
    bus.Post(Msg::TimedSound, "%s%f%f", "bark.wav", 0.5, 1.25);
    bus.Post(Msg::BodyClick, "%d%d", 320, 175);
    bus.PostNoParams(Msg::ReleasePet);
}

// Posting and dispatching are timed apart over batches of 64 frames, so that pausing the timer costs little
// against the work measured.
constexpr int kFramesPerBatch = 64;

void BM_PostTypicalFormats(benchmark::State& state)
{
    WiredBus wired;
    for (auto _ : state)
    {
        for (int i = 0; i < kFramesPerBatch; ++i)
            PostTypicalFrame(wired.bus);
        state.PauseTiming();
        // Emptying the queue outside the timer keeps it from growing across iterations and slowing
        // the posts being measured.
        wired.bus.Dispatch();
        state.ResumeTiming();
    }
    // 64 frames of 4 posts: 256 items per iteration.
    state.SetItemsProcessed(state.iterations() * kFramesPerBatch * 4);
    state.SetLabel("items = posts");
}
BENCHMARK(BM_PostTypicalFormats);

void BM_DispatchTypicalFrame(benchmark::State& state)
{
    WiredBus wired;
    for (auto _ : state)
    {
        state.PauseTiming();
        PostTypicalFrame(wired.bus);
        state.ResumeTiming();
        wired.bus.Dispatch();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = dispatches of a 4-message frame (timer pause included)");
}
BENCHMARK(BM_DispatchTypicalFrame);

void BM_PostAndDispatch(benchmark::State& state)
{
    WiredBus wired;
    const int perFrame = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // Steps of four, each frame posting four messages: an argument of 64 gives 16 frames and
        // 64 messages.
        for (int i = 0; i < perFrame; i += 4)
            PostTypicalFrame(wired.bus);
        wired.bus.Dispatch();
    }
    state.SetItemsProcessed(state.iterations() * perFrame);
    state.SetLabel("items = messages posted and dispatched");
}
BENCHMARK(BM_PostAndDispatch)->Arg(4)->Arg(64);

void BM_DispatchIdle(benchmark::State& state)
{
    WiredBus wired;
    // Nothing is ever posted, so this times Dispatch's early return when no message is pending.
    for (auto _ : state)
        wired.bus.Dispatch();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchIdle);
} // namespace

#pragma once
// The waits of the tests that watch another program or the display: each polls what it waits for and is bounded,
// so that a busy machine only makes it take longer.
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace hltest
{
/// Polls `done` every `pollMs` until it holds; false when it still does not after `timeoutMs`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs, int pollMs = 50);
/// WaitFor for a test that runs the toolkit's event loop itself: the loop runs (20 ms at a time) between the
/// checks, so that what the test waits for can happen.
bool WaitRunningEvents(const std::function<bool()>& done, int timeoutMs);
/// Calls `look` every `pollMs` for `durationMs` (at least once): for what a test measures or checks over a
/// while (the most a picture changes at rest), where there is nothing to wait for.
void WatchFor(const std::function<void()>& look, int durationMs, int pollMs = 100);

/// Samples `sample` every `pollMs` until it gives the same value `repeats` times running after the first (a window
/// that stopped moving, a size that settled); that value, or none when the time ran out first. A sample for which
/// `counts` is false (nothing shown yet) never counts as still.
template <class Sample, class Counts>
auto WaitUntilStill(Sample sample, int timeoutMs, int repeats, int pollMs, Counts counts)
    -> std::optional<decltype(sample())>
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::optional<decltype(sample())> last;
    int same = 0;
    for (;;)
    {
        auto now = sample();
        same = last && counts(now) && now == *last ? same + 1 : 0;
        last = std::move(now);
        if (same >= repeats)
            return last;
        if (std::chrono::steady_clock::now() > end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

template <class Sample> auto WaitUntilStill(Sample sample, int timeoutMs, int repeats = 1, int pollMs = 100)
{
    return WaitUntilStill(sample, timeoutMs, repeats, pollMs, [](const auto&) { return true; });
}

/// WaitUntilStill for a value that comes to rest give or take a little (a toy on the screen, a few pixels either
/// way as it turns): samples `sample` every `pollMs` until `near(anchor, now)` has held for `stillMs` since the
/// anchor was sampled, where each sample that is not near the anchor becomes the next anchor. That last sample,
/// or none when the time ran out first.
template <class Sample, class Near>
auto WaitUntilSteady(Sample sample, Near near, int stillMs, int timeoutMs, int pollMs = 50)
    -> std::optional<decltype(sample())>
{
    const auto start = std::chrono::steady_clock::now();
    std::optional<decltype(sample())> anchor;
    auto anchorAt = start;
    for (;;)
    {
        auto now = sample();
        const auto at = std::chrono::steady_clock::now();
        if (anchor && near(*anchor, now))
        {
            if (at - anchorAt >= std::chrono::milliseconds(stillMs))
                return now;
        }
        else
        {
            anchor = std::move(now);
            anchorAt = at;
        }
        if (at - start > std::chrono::milliseconds(timeoutMs))
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}
} // namespace hltest

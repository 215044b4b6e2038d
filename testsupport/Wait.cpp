/*
 * Bounded polling loops timed on the steady clock, so changes to the wall clock do not stretch or
 * cut a wait.
 */
#include "testsupport/Wait.h"

#include <QCoreApplication>

namespace hltest
{
bool WaitFor(const std::function<bool()>& done, int timeoutMs, int pollMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // done is checked before the deadline, so a condition that already holds returns true even
    // with a timeout of 0.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

bool WaitRunningEvents(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Handles pending events for at most 20 ms per turn, with no sleep between turns.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void WatchFor(const std::function<void()>& look, int durationMs, int pollMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
    do
    {
        look();
        // The deadline is checked right after look, so a call that reaches the end returns at once
        // instead of sleeping again; a durationMs of 0 calls look once.
        if (std::chrono::steady_clock::now() >= end)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    } while (std::chrono::steady_clock::now() < end);
}
} // namespace hltest

/*
 * Reads the steady clock for millisecond ticks and the system clock for Unix seconds, and sleeps
 * the calling thread.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace hl
{
std::uint32_t SystemClock::nowMs()
{
    using namespace std::chrono;
    // Truncating to 32 bits makes the tick count wrap about every 49.7 days (2^32 ms), as the
    // interface expects.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::sleepMs(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t SystemClock::unixTime()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace hl

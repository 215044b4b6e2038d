#include "ui/browser/tests/PeakMemory.h"

#include <QByteArray>
#include <QFile>

#if defined(__SANITIZE_ADDRESS__)
#include <atomic>
#include <cstddef>

// The sanitizer's allocator interface (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed memory in quarantine, where it still counts in the resident set: what the code
// let go would count as held. The allocator's own count of live bytes, read after every allocation, stands in for
// the resident set there.
std::atomic<bool> watching{false};
std::atomic<std::size_t> peakBytes{0};

void AfterAllocation(const volatile void*, std::size_t)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    const std::size_t now = __sanitizer_get_current_allocated_bytes();
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
}

// A free lowers nothing that a later allocation does not read anew; the sanitizer takes hooks only in pairs.
void AfterFree(const volatile void*) {}

bool StartPeak(long& startKiB)
{
    // Hooks cannot be taken out again: one pair, installed once, serves every watch.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(AfterAllocation, AfterFree) != 0;
    const std::size_t now = __sanitizer_get_current_allocated_bytes();
    peakBytes = now;
    startKiB = static_cast<long>(now / 1024);
    watching = hooked;
    return hooked;
}

long PeakKiB()
{
    return static_cast<long>(peakBytes.load() / 1024);
}

void EndPeak()
{
    watching = false;
}
#else
long StatusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').front().toLong();
    return -1;
}

bool StartPeak(long& startKiB)
{
    // "5" sets the kernel's peak of the resident set (VmHWM) back to the resident set now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return false;
    clear.close();
    startKiB = StatusKiB("VmRSS:");
    return startKiB >= 0;
}

long PeakKiB()
{
    return StatusKiB("VmHWM:");
}

void EndPeak() {}
#endif
} // namespace

PeakMemory::~PeakMemory()
{
    EndPeak();
}

bool PeakMemory::Begin()
{
    return StartPeak(startKiB_);
}

long PeakMemory::GrowthKiB() const
{
    return PeakKiB() - startKiB_;
}

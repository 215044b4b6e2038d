/*
 * Turns a byte total, a rate in bytes per second and a received count into the download page's
 * rate text, KB amounts, percentage and time left.
 */
#include "renewhand/DownloadStats.h"

#include <algorithm>
#include <cstdio>

DownloadStats DownloadStats::Compute(std::uint32_t total, double rate, std::uint32_t received)
{
    DownloadStats stats;
    // A zero total counts as 1 and received is capped at it, so the percent stays within 0 to 100
    // and nothing divides by zero: total 0 with received 500 gives 100.
    const std::uint32_t whole = std::max<std::uint32_t>(total, 1);
    const std::uint32_t got = std::min(received, whole);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", std::max(rate, 0.0) / 1024.0);
    stats.rate = text;
    stats.amount = std::to_string(received / 1024) + " KB/" + std::to_string(total / 1024) + " KB";
    stats.percent = static_cast<int>(static_cast<std::uint64_t>(got) * 100 / whole);

    // With nothing arriving the time left is unknown: the page keeps showing the longest time it can.
    if (rate <= 0.0)
        return stats;
    const double left = static_cast<double>(whole - got) / rate;
    // A time of 100 minutes or more keeps the 99:59 defaults: 1,000,000 bytes left at 100 B/s is
    // 10,000 s and stays 99:59, while 300 s gives 5:00.
    if (left >= 100.0 * 60.0)
        return stats;
    const auto secondsLeft = static_cast<unsigned>(left);
    stats.minutes = secondsLeft / 60;
    stats.seconds = secondsLeft % 60;
    return stats;
}

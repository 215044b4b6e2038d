#pragma once
#include <cstdint>
#include <string>

/// The figures the download page shows once a second.
struct DownloadStats
{
    std::string rate;      ///< KB per second, two decimals
    std::string amount;    ///< "<received KB> KB/<total KB> KB"
    unsigned minutes = 99; ///< time left; 99:59 at most and while nothing arrives
    unsigned seconds = 59;
    int percent = 0; ///< share received, 0 to 100

    /// rate in bytes per second; total is at least 1.
    static DownloadStats Compute(std::uint32_t total, double rate, std::uint32_t received);
};

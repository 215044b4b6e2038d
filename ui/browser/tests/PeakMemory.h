#pragma once

/// The most memory this process held at any moment since the watch began, above what it held when it began: what
/// the code under test kept while it worked, even if it let it go before the end.
class PeakMemory
{
public:
    PeakMemory() = default;
    PeakMemory(const PeakMemory&) = delete;
    PeakMemory& operator=(const PeakMemory&) = delete;
    ~PeakMemory();

    /// Begins the watch; false when this system offers no way to watch.
    bool Begin();
    /// The growth of the most the process held since Begin(), in KiB.
    long GrowthKiB() const;

private:
    long startKiB_ = 0;
};

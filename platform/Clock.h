#pragma once
#include <cstdint>

namespace hl
{
/// Milliseconds since an arbitrary start (timeGetTime/GetTickCount semantics, wraps at 2^32) and a sleep.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual std::uint32_t nowMs() = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
    /// Seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t unixTime() = 0;
};

/// The real clock.
class SystemClock : public IClock
{
public:
    std::uint32_t nowMs() override;
    void sleepMs(std::uint32_t ms) override;
    std::int64_t unixTime() override;
};

/// A clock the test advances by hand; sleeping advances it without waiting.
class ManualClock : public IClock
{
public:
    std::uint32_t nowMs() override { return now_; }
    void sleepMs(std::uint32_t ms) override
    {
        now_ += ms;
        slept_ += ms;
    }
    std::int64_t unixTime() override { return unix_; }

    void advance(std::uint32_t ms) { now_ += ms; }
    void set(std::uint32_t ms) { now_ = ms; }
    void setUnixTime(std::int64_t t) { unix_ = t; }
    std::uint64_t totalSlept() const { return slept_; }

private:
    std::uint32_t now_ = 0;
    std::uint64_t slept_ = 0;
    std::int64_t unix_ = 1700000000;
};
} // namespace hl

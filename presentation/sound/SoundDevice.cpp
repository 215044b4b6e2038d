#include "presentation/sound/SoundDevice.h"

#include "presentation/sound/AudioFileCache.h"
#include "presentation/sound/SoundError.h"
#include "presentation/sound/SoundStream.h"

#include <loki/Singleton.h>

#include <chrono>

namespace
{
// A streaming ring holds three seconds in half-second buffers; a visit every 50 ms keeps it well ahead.
constexpr std::chrono::milliseconds kRefillPeriod(50);
// Whole-file sounds need no feeding: the worker only looks for the moment they have all ended.
constexpr std::chrono::milliseconds kEndWatchPeriod(250);
} // namespace

SoundDevice::SoundDevice() : cache_(std::make_unique<AudioFileCache>())
{
    worker_ = std::thread([this] { WorkerLoop(); });
}

SoundDevice::~SoundDevice()
{
    {
        std::lock_guard<std::mutex> lock(soundLock_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // Streams lock for themselves while they give their files back.
    streams_.clear();
}

SoundDevice* SoundDevice::Create(HWND)
{
    try
    {
        return &Loki::SingletonHolder<SoundDevice>::Instance();
    }
    catch (const SoundError&)
    {
        return nullptr;
    }
}

SoundStream* SoundDevice::CreateStream(const std::string& path, bool streaming)
{
    std::lock_guard<std::mutex> lock(soundLock_);
    streams_.push_back(std::make_unique<SoundStream>(*cache_, soundLock_, path, streaming, [this] { WakeOutput(); }));
    return streams_.back().get();
}

std::size_t SoundDevice::StreamCount() const
{
    std::lock_guard<std::mutex> lock(soundLock_);
    return streams_.size();
}

bool SoundDevice::IsIdle() const
{
    std::lock_guard<std::mutex> lock(soundLock_);
    return cache_->Output().IsPaused();
}

unsigned long SoundDevice::WorkerPasses() const
{
    std::lock_guard<std::mutex> lock(soundLock_);
    return passes_;
}

void SoundDevice::WakeOutput()
{
    cache_->Output().Resume();
    woken_ = true;
    wake_.notify_one();
}

void SoundDevice::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(soundLock_);
    while (!stopping_)
    {
        ++passes_;
        woken_ = false;
        bool busy = false;
        bool feeding = false;
        for (const auto& stream : streams_)
        {
            stream->Refill();
            if (stream->IsBusyLocked())
            {
                busy = true;
                feeding |= stream->IsStreaming();
            }
        }
        // Waiting gives the lock back, so the render thread never waits on a pass.
        if (busy)
        {
            wake_.wait_for(lock, feeding ? kRefillPeriod : kEndWatchPeriod, [this] { return stopping_; });
            continue;
        }
        cache_->Output().Pause();
        wake_.wait(lock, [this] { return stopping_ || woken_; });
    }
}

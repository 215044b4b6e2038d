#include "presentation/sound/SoundDevice.h"

#include "presentation/sound/AudioFileCache.h"
#include "presentation/sound/SoundError.h"
#include "presentation/sound/SoundStream.h"

#include <loki/Singleton.h>

#include <chrono>

namespace
{
// A streaming buffer holds half a second; visiting every 20 ms keeps the ring well ahead of the output.
constexpr std::chrono::milliseconds kWorkerPeriod(20);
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
    streams_.push_back(std::make_unique<SoundStream>(*cache_, soundLock_, path, streaming));
    return streams_.back().get();
}

std::size_t SoundDevice::StreamCount() const
{
    std::lock_guard<std::mutex> lock(soundLock_);
    return streams_.size();
}

void SoundDevice::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(soundLock_);
    while (!stopping_)
    {
        for (const auto& stream : streams_)
            stream->Refill();
        // Waiting gives the lock back, so the render thread never waits on a pass.
        wake_.wait_for(lock, kWorkerPeriod, [this] { return stopping_; });
    }
}

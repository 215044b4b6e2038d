#pragma once
#include "platform/WinTypes.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class AudioFileCache;
class SoundStream;

/// The audio output with every sound stream made on it and the worker thread that keeps the streaming
/// ones fed. The sound lock guards the stream list, the file cache and each stream's buffers; the worker
/// takes it for one short pass over the list and never keeps it while it waits.
///
/// A pet is silent most of the time, so silence costs nothing: once no stream sounds, the worker pauses
/// the output and sleeps until a stream is played, which wakes both. While sounds play it looks in only as
/// often as a streaming ring or the end of a sound needs it.
class SoundDevice
{
public:
    /// Opens the default output and starts the worker; throws SoundError when there is no output.
    SoundDevice();
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    /// The process's device, made on the first call that finds an output; null (and nothing kept, so a
    /// later call tries again) when there is none. The window is not needed by this output.
    static SoundDevice* Create(HWND window);

    /// A new stream of the file at that path (relative to the working directory), listed for the life of
    /// the device even when the file could not be opened: such a stream plays nothing.
    SoundStream* CreateStream(const std::string& path, bool streaming);

    /// Streams made so far.
    std::size_t StreamCount() const;
    /// True while the output is paused because nothing sounds.
    bool IsIdle() const;
    /// The worker's passes over the stream list so far (it makes none while idle).
    unsigned long WorkerPasses() const;
    AudioFileCache& Cache() { return *cache_; }

private:
    void WorkerLoop();
    /// Runs under the sound lock when a stream starts: the output plays again and the worker watches.
    void WakeOutput();

    std::unique_ptr<AudioFileCache> cache_;
    mutable std::mutex soundLock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool woken_ = false;
    unsigned long passes_ = 0;
    std::vector<std::unique_ptr<SoundStream>> streams_;
    std::thread worker_;
};

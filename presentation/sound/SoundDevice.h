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
    AudioFileCache& Cache() { return *cache_; }

private:
    void WorkerLoop();

    std::unique_ptr<AudioFileCache> cache_;
    mutable std::mutex soundLock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<SoundStream>> streams_;
    std::thread worker_;
};

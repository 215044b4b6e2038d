#pragma once
#include "presentation/sound/WaveFormat.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class AudioFileCache;
class PAudioFile;

/// One sound file on one output source. In whole-file mode the whole decoded file sits in one buffer;
/// in streaming mode six half-second buffers (a three-second ring) are queued and refilled by the sound
/// device's worker as the output uses them up. A file that cannot be opened or decoded gives a stream
/// without buffer that plays nothing.
///
/// Play, Pause, Stop, Release and the position query take the sound lock for a moment; Refill expects the
/// caller (the worker) to hold it. Nothing here waits for the output.
class SoundStream
{
public:
    enum State
    {
        Playing = 0,
        Paused = 1,
        Stopped = 2,
    };
    static constexpr int kRingSeconds = 3;
    static constexpr int kRingSegments = 6;

    /// Builds the stream and its first fill. Call it under the sound lock, or before the stream is shared.
    /// wakeOutput runs under the sound lock before a sound starts: it wakes an output that idles.
    SoundStream(AudioFileCache& cache, std::mutex& soundLock, const std::string& path, bool streaming,
                std::function<void()> wakeOutput = nullptr);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    /// Starts from the current position (a stopped stream from the start); a stream already playing goes
    /// on where it is and only takes the new loop flag.
    void Play(bool loop);
    /// Stops where it is; the next Play continues from there.
    void Pause();
    /// Stops and rewinds to the start.
    void Stop();
    /// Frees the output source and buffers and gives the file back to the cache.
    void Release();

    /// Worker step for a playing streaming stream: queues new audio in place of what the output used up.
    /// The caller holds the sound lock.
    void Refill();
    /// Whether the output is playing this stream now. The caller holds the sound lock.
    bool IsBusyLocked() const;

    int GetState() const { return state_; }
    bool IsLooping() const { return loop_; }
    bool IsStreaming() const { return streaming_; }
    bool HasBuffer() const { return source_ != 0; }
    /// One second of audio in bytes.
    unsigned GetChunkBytes() const { return chunkBytes_; }
    /// The whole file's PCM bytes in whole-file mode, three seconds in streaming mode.
    unsigned GetBufferBytes() const { return bufferBytes_; }
    /// Frames played since the stream last started from the beginning.
    long GetPlayPosition();
    /// Whether the output is really sounding now (a one-shot that ran out keeps the state Playing).
    bool IsSounding() const;
    /// Streaming mode: PCM bytes handed to the output so far.
    std::uint64_t GetBytesQueued() const;

private:
    bool CreateBuffer();
    void FillWhole(unsigned total);
    void DestroyBuffers();
    int SourceState() const;
    int QueuedCount() const;
    void Reclaim();
    void TopUp();
    unsigned ReadSegment();
    void Rewind();
    void ClearQueue();
    void ReleaseLocked();

    AudioFileCache& cache_;
    std::mutex& soundLock_;
    std::function<void()> wakeOutput_;
    PAudioFile* file_ = nullptr;
    const bool streaming_;
    std::atomic<bool> loop_{false};
    std::atomic<int> state_{Stopped};
    WaveFormat format_;
    int alFormat_ = 0;
    unsigned chunkBytes_ = 0;
    unsigned bufferBytes_ = 0;
    unsigned segmentBytes_ = 0;
    unsigned source_ = 0;
    std::vector<unsigned> buffers_;
    std::vector<unsigned> freeBuffers_;
    std::vector<char> scratch_;
    bool fileEnded_ = false;
    long framesDone_ = 0;
    std::uint64_t bytesQueued_ = 0;
};

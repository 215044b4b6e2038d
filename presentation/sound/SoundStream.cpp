/*
 * Plays one sound file through an OpenAL source, either as one buffer that holds all the PCM or as
 * a ring of kRingSegments buffers refilled while it plays. The file comes from the AudioFileCache
 * and may be shared by other streams of the same path, so filling from the start begins with a
 * Reset. Public calls take the sound lock, while Refill and IsBusyLocked expect the caller to hold
 * it already. For a streaming source, Reclaim unqueues played buffers and counts their frames,
 * TopUp fills free buffers through ReadSegment and queues them, and ClearQueue frees every buffer
 * and rewinds the file. A stream whose setup failed has no source, and its Play, Pause and Stop
 * change only state_.
 */
#include "presentation/sound/SoundStream.h"

#include "presentation/sound/AudioFileCache.h"

#include <AL/al.h>

#include <algorithm>

namespace
{
struct FormatEntry
{
    unsigned channels;
    unsigned bits;
    ALenum format;
};

constexpr FormatEntry kFormats[] = {
    {1, 8, AL_FORMAT_MONO8},
    {1, 16, AL_FORMAT_MONO16},
    {2, 8, AL_FORMAT_STEREO8},
    {2, 16, AL_FORMAT_STEREO16},
};

// Only 8-bit and 16-bit mono or stereo have an OpenAL format; any other format gives AL_NONE, so
// the stream stays silent.
ALenum OutputFormat(const WaveFormat& format)
{
    for (const FormatEntry& entry : kFormats)
        if (entry.channels == format.channels && entry.bits == format.bitsPerSample)
            return entry.format;
    return AL_NONE;
}
} // namespace

SoundStream::SoundStream(AudioFileCache& cache, std::mutex& soundLock, const std::string& path, bool streaming,
                         std::function<void()> wakeOutput)
    : cache_(cache), soundLock_(soundLock), wakeOutput_(std::move(wakeOutput)), streaming_(streaming)
{
    file_ = cache_.OpenFile(path);
    // On failure the source and buffers are removed, but file_ stays open until Release.
    if (file_ && !CreateBuffer())
        DestroyBuffers();
}

SoundStream::~SoundStream()
{
    Release();
}

bool SoundStream::CreateBuffer()
{
    unsigned total = 0;
    file_->GetFormat(&format_, &total);
    alFormat_ = OutputFormat(format_);
    if (alFormat_ == AL_NONE || format_.samplesPerSec == 0)
        return false;
    // One second of PCM, such as 176400 bytes for 44.1 kHz stereo 16-bit, so a streaming ring
    // holds kRingSeconds seconds.
    chunkBytes_ = format_.avgBytesPerSec;
    bufferBytes_ = streaming_ ? kRingSeconds * chunkBytes_ : total;
    if (bufferBytes_ == 0)
        return false;

    // This clears any earlier error, so the check below sees only what alGenSources reports.
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR)
    {
        source_ = 0;
        return false;
    }
    // Another stream of this path may have left the shared file anywhere.
    file_->Reset();
    if (!streaming_)
    {
        FillWhole(total);
        return source_ != 0 && !buffers_.empty();
    }
    // The ring is split into kRingSegments parts, each rounded down to whole frames but at least
    // one frame: for example, 529200 bytes, 6 segments and blockAlign 4 give 88200.
    segmentBytes_ =
        std::max<unsigned>(format_.blockAlign, bufferBytes_ / kRingSegments / format_.blockAlign * format_.blockAlign);
    buffers_.resize(kRingSegments);
    alGenBuffers(kRingSegments, buffers_.data());
    if (alGetError() != AL_NO_ERROR)
    {
        buffers_.clear();
        return false;
    }
    // Every buffer starts out free, and TopUp queues as many of them as the file can fill.
    freeBuffers_ = buffers_;
    scratch_.resize(segmentBytes_);
    TopUp();
    return true;
}

void SoundStream::FillWhole(unsigned total)
{
    // total may be larger than what the decoder really delivers, so reading stops at the first
    // Read that returns 0 or less.
    std::vector<char> pcm(total);
    unsigned got = 0;
    while (got < total)
    {
        const int n = file_->Read(static_cast<int>(total - got), pcm.data() + got);
        if (n <= 0)
            break;
        got += static_cast<unsigned>(n);
    }
    // A decoder whose length was an estimate delivers what it really holds.
    got -= got % format_.blockAlign;
    if (got == 0)
        return;
    bufferBytes_ = got;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, alFormat_, pcm.data(), static_cast<ALsizei>(got), static_cast<ALsizei>(format_.samplesPerSec));
    // This one check covers both alGenBuffers and alBufferData, since no alGetError call comes
    // between them.
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        return;
    }
    buffers_.push_back(buffer);
    // The single buffer is attached directly, and Play repeats it through AL_LOOPING.
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
}

void SoundStream::DestroyBuffers()
{
    if (source_)
    {
        alSourceStop(source_);
        // The buffers are detached from the source before they are deleted, because OpenAL refuses
        // to delete buffers still in use.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        source_ = 0;
    }
    if (!buffers_.empty())
        alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    buffers_.clear();
    freeBuffers_.clear();
}

int SoundStream::SourceState() const
{
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

int SoundStream::QueuedCount() const
{
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

void SoundStream::Play(bool loop)
{
    std::lock_guard<std::mutex> lock(soundLock_);
    loop_ = loop;
    state_ = Playing;
    if (!source_)
        return;
    // The output and the worker are woken before playing, so the device mixes again and a ring
    // gets refilled; the callback runs under the sound lock.
    if (wakeOutput_)
        wakeOutput_();
    if (!streaming_)
    {
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // A sound that is already playing is not restarted; only its loop flag changes.
        if (SourceState() != AL_PLAYING)
            alSourcePlay(source_);
        return;
    }
    Reclaim();
    // After Reclaim, a source that has stopped with the file ended and nothing queued is finished;
    // in any other case, such as a pause, TopUp adds what fits and playback continues from where
    // it was.
    if (SourceState() == AL_STOPPED && fileEnded_ && QueuedCount() == 0)
        Rewind(); // a one-shot that ran out starts again from the beginning
    else
        TopUp();
    if (SourceState() != AL_PLAYING && QueuedCount() > 0)
        alSourcePlay(source_);
}

void SoundStream::Pause()
{
    std::lock_guard<std::mutex> lock(soundLock_);
    state_ = Paused;
    if (source_)
        alSourcePause(source_);
}

void SoundStream::Stop()
{
    std::lock_guard<std::mutex> lock(soundLock_);
    state_ = Stopped;
    if (!source_)
        return;
    if (streaming_)
    {
        // The ring is filled again by the next Play, with the loop flag it brings.
        ClearQueue();
        return;
    }
    alSourceStop(source_);
    // Rewinding makes the next Play start from the first sample.
    alSourceRewind(source_);
}

void SoundStream::Release()
{
    std::lock_guard<std::mutex> lock(soundLock_);
    ReleaseLocked();
}

void SoundStream::ReleaseLocked()
{
    DestroyBuffers();
    cache_.CloseFile(file_);
    file_ = nullptr;
}

void SoundStream::Refill()
{
    // Only playing streaming sources are fed, so a paused ring keeps its queue as it was.
    if (!streaming_ || !source_ || state_ != Playing)
        return;
    Reclaim();
    TopUp();
    // The output ran dry before the worker came by: start again with what is queued now.
    if (SourceState() != AL_PLAYING && QueuedCount() > 0)
        alSourcePlay(source_);
}

void SoundStream::Reclaim()
{
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        // For example, an 88200-byte buffer at blockAlign 4 adds 22050 frames.
        framesDone_ += size / format_.blockAlign;
        freeBuffers_.push_back(buffer);
    }
}

void SoundStream::TopUp()
{
    while (!freeBuffers_.empty())
    {
        const unsigned got = ReadSegment();
        // When the file gives nothing more, the remaining buffers stay free, and the sound ends
        // once the queue drains.
        if (got == 0)
            return;
        const ALuint buffer = freeBuffers_.back();
        freeBuffers_.pop_back();
        alBufferData(buffer, alFormat_, scratch_.data(), static_cast<ALsizei>(got),
                     static_cast<ALsizei>(format_.samplesPerSec));
        alSourceQueueBuffers(source_, 1, &buffer);
        // bytesQueued_ only grows; ClearQueue does not reset it.
        bytesQueued_ += got;
    }
}

unsigned SoundStream::ReadSegment()
{
    unsigned got = 0;
    bool rewound = false;
    while (got < segmentBytes_)
    {
        const int n = file_->Read(static_cast<int>(segmentBytes_ - got), scratch_.data() + got);
        if (n > 0)
        {
            got += static_cast<unsigned>(n);
            rewound = false;
            continue;
        }
        // At the end: a looping stream goes on from the start, unless the file delivers nothing at all.
        if (!loop_ || rewound)
        {
            fileEnded_ = true;
            break;
        }
        file_->Reset();
        rewound = true;
    }
    // A looping stream that produced data is not at its end, even though it wrapped around.
    if (got > 0 && loop_)
        fileEnded_ = false;
    // The result is rounded down to whole frames: 4097 bytes at blockAlign 4 queue 4096.
    return got - got % format_.blockAlign;
}

void SoundStream::Rewind()
{
    ClearQueue();
    TopUp();
}

void SoundStream::ClearQueue()
{
    alSourceStop(source_);
    alSourceRewind(source_);
    // Setting AL_BUFFER to 0 on the stopped source unqueues all of its buffers at once.
    alSourcei(source_, AL_BUFFER, 0);
    freeBuffers_ = buffers_;
    file_->Reset();
    fileEnded_ = false;
    // The played-frame count restarts at zero together with the file.
    framesDone_ = 0;
}

long SoundStream::GetPlayPosition()
{
    std::lock_guard<std::mutex> lock(soundLock_);
    if (!source_)
        return 0;
    // Played buffers are unqueued first so they are counted in framesDone_, and AL_SAMPLE_OFFSET
    // then counts only from the head of the remaining queue.
    if (streaming_)
        Reclaim();
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    return framesDone_ + offset;
}

bool SoundStream::IsSounding() const
{
    std::lock_guard<std::mutex> lock(soundLock_);
    return IsBusyLocked();
}

bool SoundStream::IsBusyLocked() const
{
    // Only a source that is playing right now counts as busy, so a paused stream lets the worker
    // pause the output.
    return source_ && SourceState() == AL_PLAYING;
}

std::uint64_t SoundStream::GetBytesQueued() const
{
    std::lock_guard<std::mutex> lock(soundLock_);
    return bytesQueued_;
}

#pragma once

/// A decoder that delivers a compressed sound file as PCM frames.
class SampleSource
{
public:
    enum class SampleFormat
    {
        Unsigned8,
        Signed16,
    };

    virtual ~SampleSource() = default;

    virtual void GetFormat(int& channels, int& sampleRate, SampleFormat& format) = 0;
    /// Length of the whole file in frames (one sample for every channel).
    virtual long GetLength() = 0;
    /// Decodes up to frameCount frames into buffer; returns the frames delivered, 0 at the end.
    virtual int Read(int frameCount, void* buffer) = 0;
    /// Rewinds to the first frame.
    virtual void Reset() = 0;
};

#pragma once
#include "presentation/sound/SampleSource.h"

#include <memory>
#include <string>

/// Ogg Vorbis through libvorbisfile, delivered as signed 16-bit little-endian samples.
class VorbisSampleSource : public SampleSource
{
public:
    /// Throws SoundError when the file cannot be opened or is not Ogg Vorbis.
    explicit VorbisSampleSource(const std::string& path);
    ~VorbisSampleSource() override;
    VorbisSampleSource(const VorbisSampleSource&) = delete;
    VorbisSampleSource& operator=(const VorbisSampleSource&) = delete;

    void GetFormat(int& channels, int& sampleRate, SampleFormat& format) override;
    long GetLength() override;
    int Read(int frameCount, void* buffer) override;
    void Reset() override;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    int channels_ = 0;
    int sampleRate_ = 0;
};

#pragma once
#include "presentation/sound/SampleSource.h"

#include <string>

struct mpg123_handle_struct;

/// MPEG audio through libmpg123, delivered as signed 16-bit samples in the machine's byte order.
class Mp3SampleSource : public SampleSource
{
public:
    /// Throws SoundError when the file cannot be opened or holds no MPEG audio.
    explicit Mp3SampleSource(const std::string& path);
    ~Mp3SampleSource() override;
    Mp3SampleSource(const Mp3SampleSource&) = delete;
    Mp3SampleSource& operator=(const Mp3SampleSource&) = delete;

    void GetFormat(int& channels, int& sampleRate, SampleFormat& format) override;
    long GetLength() override;
    int Read(int frameCount, void* buffer) override;
    void Reset() override;

private:
    mpg123_handle_struct* handle_ = nullptr;
    int channels_ = 0;
    int sampleRate_ = 0;
    long length_ = 0;
};

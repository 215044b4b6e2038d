#pragma once
#include "presentation/sound/WaveFormat.h"

#include <cstdint>
#include <fstream>
#include <string>

/// Reads the PCM data chunk of a RIFF WAVE file.
class WaveReader
{
public:
    /// Throws SoundError for a file that cannot be opened, is not RIFF WAVE, is not 8- or 16-bit PCM,
    /// or has no data chunk.
    explicit WaveReader(const std::string& path);

    const WaveFormat& Format() const { return format_; }
    /// Bytes of the data chunk that the file really holds, in whole frames.
    std::uint32_t DataSize() const { return dataSize_; }
    int Read(int bytes, void* buffer);
    void Rewind();

private:
    void ReadFormatChunk(std::uint32_t size);

    std::ifstream in_;
    WaveFormat format_;
    std::uint64_t dataStart_ = 0;
    std::uint32_t dataSize_ = 0;
    std::uint32_t position_ = 0;
};

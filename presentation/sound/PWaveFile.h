#pragma once
#include "presentation/sound/PAudioFile.h"
#include "presentation/sound/WaveReader.h"

#include <memory>
#include <string>

/// A RIFF WAVE file read as it stands.
class PWaveFile : public PAudioFile
{
public:
    /// Throws SoundError when the file is no readable PCM wave.
    explicit PWaveFile(const std::string& path);

    int Read(int bytes, void* buffer) override;
    unsigned GetFormat(WaveFormat* format, unsigned* total) override;
    void Close() override;
    void Reset() override;

private:
    std::unique_ptr<WaveReader> reader_;
};

#pragma once
#include "presentation/sound/PAudioFile.h"
#include "presentation/sound/SampleSource.h"

#include <memory>

/// A compressed sound file seen through its decoder: byte counts become whole frames and back.
class PDecodedAudioFile : public PAudioFile
{
public:
    int Read(int bytes, void* buffer) override;
    unsigned GetFormat(WaveFormat* format, unsigned* total) override;
    void Close() override;
    void Reset() override;

protected:
    explicit PDecodedAudioFile(std::unique_ptr<SampleSource> decoder);

private:
    unsigned BlockAlign();

    std::unique_ptr<SampleSource> decoder_;
};

/*
 * Adapts a SampleSource decoder to the byte-based PAudioFile interface. GetFormat turns the
 * decoder's channels, rate and sample format into a PCM WaveFormat. Read turns a byte count into
 * whole frames using the block alignment, asks the decoder for them, and multiplies the frames
 * delivered back into bytes. After Close the decoder is gone, so every call reports zero bytes or
 * an empty format.
 */
#include "presentation/sound/PDecodedAudioFile.h"

namespace
{
constexpr std::uint16_t kFormatPcm = 1;
}

PDecodedAudioFile::PDecodedAudioFile(std::unique_ptr<SampleSource> decoder) : decoder_(std::move(decoder)) {}

unsigned PDecodedAudioFile::BlockAlign()
{
    WaveFormat format;
    // The block size is worked out again from the decoder's format on each call.
    GetFormat(&format, nullptr);
    return format.blockAlign;
}

int PDecodedAudioFile::Read(int bytes, void* buffer)
{
    const unsigned blockAlign = BlockAlign();
    if (!decoder_ || blockAlign == 0 || bytes <= 0)
        return 0;
    // Bytes short of a whole frame are dropped: with blockAlign 4, a request for 4098 bytes asks
    // for 1024 frames and returns 4096, and a request for 3 bytes asks for none.
    const int frames = decoder_->Read(bytes / static_cast<int>(blockAlign), buffer);
    return frames * static_cast<int>(blockAlign);
}

unsigned PDecodedAudioFile::GetFormat(WaveFormat* format, unsigned* total)
{
    WaveFormat result;
    unsigned bytes = 0;
    if (decoder_)
    {
        int channels = 0;
        int rate = 0;
        SampleSource::SampleFormat sampleFormat = SampleSource::SampleFormat::Signed16;
        decoder_->GetFormat(channels, rate, sampleFormat);
        result.formatTag = kFormatPcm;
        result.channels = static_cast<std::uint16_t>(channels);
        result.samplesPerSec = static_cast<std::uint32_t>(rate);
        result.bitsPerSample = sampleFormat == SampleSource::SampleFormat::Signed16 ? 16 : 8;
        // For example, stereo 16-bit gives 2 * 16 / 8 = 4 bytes per frame, and at 44100 Hz that is
        // 176400 bytes per second.
        result.blockAlign = static_cast<std::uint16_t>(channels * result.bitsPerSample / 8);
        result.avgBytesPerSec = result.blockAlign * result.samplesPerSec;
        // The total in bytes is the decoder's frame length times the frame size, so a length of 0
        // reports an empty file.
        bytes = static_cast<unsigned>(decoder_->GetLength()) * result.blockAlign;
    }
    if (format)
        *format = result;
    if (total)
        *total = bytes;
    return bytes;
}

void PDecodedAudioFile::Close()
{
    decoder_.reset();
}

void PDecodedAudioFile::Reset()
{
    if (decoder_)
        decoder_->Reset();
}

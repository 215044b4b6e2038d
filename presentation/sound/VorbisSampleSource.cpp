/*
 * Decodes an Ogg Vorbis file through libvorbisfile into interleaved signed 16-bit little-endian
 * frames. The constructor opens the file and takes the channel count and rate from it. Read fills
 * the caller's buffer with frames, Reset seeks back to the first sample, and the destructor
 * releases the decoder.
 */
#include "presentation/sound/VorbisSampleSource.h"

#include "presentation/sound/SoundError.h"

#include <vorbis/vorbisfile.h>

struct VorbisSampleSource::Handle
{
    OggVorbis_File file{};
};

VorbisSampleSource::VorbisSampleSource(const std::string& path) : handle_(std::make_unique<Handle>())
{
    const int result = ov_fopen(path.c_str(), &handle_->file);
    if (result != 0)
        throw SoundError("not an Ogg Vorbis file (" + std::to_string(result) + "): " + path);
    const vorbis_info* info = ov_info(&handle_->file, -1);
    if (!info || info->channels < 1)
    {
        // The constructor is about to throw, so the destructor will not run; the decoder that
        // ov_fopen opened is cleared here instead.
        ov_clear(&handle_->file);
        throw SoundError("Ogg Vorbis file without stream information: " + path);
    }
    channels_ = info->channels;
    sampleRate_ = static_cast<int>(info->rate);
}

VorbisSampleSource::~VorbisSampleSource()
{
    ov_clear(&handle_->file);
}

void VorbisSampleSource::GetFormat(int& channels, int& sampleRate, SampleFormat& format)
{
    channels = channels_;
    sampleRate = sampleRate_;
    // Always 16-bit, because Read asks ov_read for little-endian, two-byte, signed words.
    format = SampleFormat::Signed16;
}

long VorbisSampleSource::GetLength()
{
    const ogg_int64_t frames = ov_pcm_total(&handle_->file, -1);
    // ov_pcm_total returns a negative error code for a stream it cannot measure; that counts as
    // zero length.
    return frames < 0 ? 0 : static_cast<long>(frames);
}

int VorbisSampleSource::Read(int frameCount, void* buffer)
{
    const int frameBytes = channels_ * 2;
    char* out = static_cast<char*>(buffer);
    int wanted = frameCount * frameBytes;
    int delivered = 0;
    // One ov_read call may return less than was asked for, so it repeats until the request is
    // filled. For stereo, 1000 frames want 4000 bytes. End of stream (0) or any error other than a
    // hole stops early.
    while (wanted > 0)
    {
        int section = 0;
        const long got = ov_read(&handle_->file, out + delivered, wanted, 0, 2, 1, &section);
        if (got == OV_HOLE)
            continue; // a gap in the stream: decoding goes on after it
        if (got <= 0)
            break;
        delivered += static_cast<int>(got);
        wanted -= static_cast<int>(got);
    }
    return delivered / frameBytes;
}

void VorbisSampleSource::Reset()
{
    ov_pcm_seek(&handle_->file, 0);
}

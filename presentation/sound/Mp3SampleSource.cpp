/*
 * Decodes an MPEG audio file through libmpg123 into interleaved signed 16-bit frames. The
 * constructor initialises the library once per process and first allows 16-bit output at every
 * rate the library offers. It then opens the file, reads its first format, fixes the output to
 * exactly that format, and scans the whole file so the length in frames is known before the first
 * Read. Read calls mpg123_read until the requested bytes are filled or the stream stops, and Reset
 * seeks back to the first sample. The handle is owned from construction to the destructor, and a
 * failed open deletes it before throwing.
 */
#include "presentation/sound/Mp3SampleSource.h"

#include "presentation/sound/SoundError.h"

#include <mpg123.h>

#include <mutex>

namespace
{
void InitLibraryOnce()
{
    static std::once_flag once;
    // std::call_once runs mpg123_init exactly once, even when two sources are built on different
    // threads at the same moment.
    std::call_once(once, [] { mpg123_init(); });
}
} // namespace

Mp3SampleSource::Mp3SampleSource(const std::string& path)
{
    InitLibraryOnce();
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (!handle_)
        throw SoundError(std::string("MP3 decoder unavailable: ") + mpg123_plain_strerror(error));
    // With MPG123_QUIET the library prints nothing itself, so failures reach the caller only as
    // SoundError.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Only 16-bit output, at whatever rate and channel count the file has.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t rateCount = 0;
    // Accepting every rate the library can output keeps the file's own rate.
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // A channel count below one is refused as well, because Read divides by a frame size computed
    // from it.
    if (mpg123_open(handle_, path.c_str()) != MPG123_OK ||
        mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || channels < 1)
    {
        // The message is copied before mpg123_delete, since it comes from the handle.
        const std::string reason = mpg123_strerror(handle_);
        mpg123_delete(handle_);
        throw SoundError("not an MP3 file (" + reason + "): " + path);
    }
    // Freeze the format so a later frame cannot switch it under the reader.
    mpg123_format_none(handle_);
    mpg123_format(handle_, rate, channels, encoding);
    channels_ = channels;
    sampleRate_ = static_cast<int>(rate);
    // Scanning reads the whole file so that mpg123_length gives the exact frame count rather than
    // an estimate, and a negative result becomes 0.
    mpg123_scan(handle_);
    const off_t length = mpg123_length(handle_);
    length_ = length < 0 ? 0 : static_cast<long>(length);
}

Mp3SampleSource::~Mp3SampleSource()
{
    mpg123_close(handle_);
    mpg123_delete(handle_);
}

void Mp3SampleSource::GetFormat(int& channels, int& sampleRate, SampleFormat& format)
{
    channels = channels_;
    sampleRate = sampleRate_;
    format = SampleFormat::Signed16;
}

long Mp3SampleSource::GetLength()
{
    return length_;
}

int Mp3SampleSource::Read(int frameCount, void* buffer)
{
    // Each 16-bit sample takes 2 bytes, so stereo frames take 4 bytes and 1024 frames ask for 4096
    // bytes.
    const size_t frameBytes = static_cast<size_t>(channels_) * 2;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t wanted = static_cast<size_t>(frameCount) * frameBytes;
    size_t delivered = 0;
    while (wanted > 0)
    {
        size_t done = 0;
        const int result = mpg123_read(handle_, out + delivered, wanted, &done);
        delivered += done;
        wanted -= done;
        if (result == MPG123_NEW_FORMAT)
            continue;
        if (result != MPG123_OK || done == 0)
            break;
    }
    // Bytes of a partial last frame are dropped by the division: 4097 bytes in stereo count as
    // 1024 frames.
    return static_cast<int>(delivered / frameBytes);
}

void Mp3SampleSource::Reset()
{
    mpg123_seek(handle_, 0, SEEK_SET);
}

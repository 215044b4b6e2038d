/*
 * Parses a RIFF WAVE file. The constructor checks the RIFF/WAVE header and walks the chunks,
 * validating "fmt " as 8- or 16-bit PCM. It stops at the data chunk with the stream positioned
 * there. Read then hands out bytes up to the chunk's end, and Rewind returns to its start.
 */
#include "presentation/sound/WaveReader.h"

#include "presentation/sound/SoundError.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint16_t kFormatPcm = 1;

std::uint32_t Le32(const unsigned char* p)
{
    // The top byte is widened to 32 bits before its shift by 24, so the result never passes
    // through int's sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

WaveReader::WaveReader(const std::string& path) : in_(path, std::ios::binary)
{
    if (!in_)
        throw SoundError("cannot open wave file: " + path);
    // The real file size limits the data chunk below, so a size field that claims more than the
    // file holds is clamped.
    in_.seekg(0, std::ios::end);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(in_.tellg());
    in_.seekg(0);

    unsigned char header[12];
    if (!in_.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        throw SoundError("not a RIFF WAVE file: " + path);

    bool haveFormat = false;
    unsigned char chunk[8];
    // A chunk whose size runs past the end seeks beyond the file. The next header read then fails,
    // and the loop ends in the error below.
    while (in_.read(reinterpret_cast<char*>(chunk), sizeof chunk))
    {
        const std::uint32_t size = Le32(chunk + 4);
        const std::uint64_t start = static_cast<std::uint64_t>(in_.tellg());
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            ReadFormatChunk(size);
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
                throw SoundError("wave data before its format: " + path);
            // A truncated file plays what it holds.
            const std::uint64_t available = std::min<std::uint64_t>(size, fileSize - start);
            dataStart_ = start;
            // Cut down to whole frames: 1003 bytes of 16-bit stereo (blockAlign 4) give 1000.
            // blockAlign cannot be zero here, because a format chunk must come first and
            // ReadFormatChunk requires blockAlign to equal channels × bits / 8, with both
            // positive.
            dataSize_ = static_cast<std::uint32_t>(available - available % format_.blockAlign);
            Rewind();
            return;
        }
        // Chunks are padded to an even size.
        in_.seekg(static_cast<std::streamoff>(start + size + (size & 1)));
    }
    throw SoundError(haveFormat ? "wave file without data: " + path : "wave file without format: " + path);
}

void WaveReader::ReadFormatChunk(std::uint32_t size)
{
    unsigned char raw[18] = {};
    // At most 18 bytes are read: 16 are required and 2 hold extraSize. The constructor's seek past
    // the whole chunk skips any longer tail.
    if (size < 16 || !in_.read(reinterpret_cast<char*>(raw), std::min<std::uint32_t>(size, sizeof raw)))
        throw SoundError("wave format chunk too short");
    format_.formatTag = Le16(raw);
    format_.channels = Le16(raw + 2);
    format_.samplesPerSec = Le32(raw + 4);
    format_.avgBytesPerSec = Le32(raw + 8);
    format_.blockAlign = Le16(raw + 12);
    format_.bitsPerSample = Le16(raw + 14);
    format_.extraSize = size >= 18 ? Le16(raw + 16) : 0;
    const bool pcm = format_.formatTag == kFormatPcm && (format_.bitsPerSample == 8 || format_.bitsPerSample == 16) &&
                     format_.channels > 0 && format_.samplesPerSec > 0 &&
                     format_.blockAlign == format_.channels * format_.bitsPerSample / 8;
    if (!pcm)
        throw SoundError("wave file is not 8- or 16-bit PCM");
}

int WaveReader::Read(int bytes, void* buffer)
{
    if (bytes <= 0 || position_ >= dataSize_)
        return 0;
    // Clamped to the chunk, so chunks after the data never come back as sound. gcount covers a
    // short read at the end of the file.
    const std::uint32_t wanted = std::min<std::uint32_t>(static_cast<std::uint32_t>(bytes), dataSize_ - position_);
    in_.read(static_cast<char*>(buffer), wanted);
    const auto got = static_cast<std::uint32_t>(in_.gcount());
    position_ += got;
    return static_cast<int>(got);
}

void WaveReader::Rewind()
{
    // A read that reached the end leaves fail flags set, and these would make the seek fail, so
    // they are cleared first.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(dataStart_));
    position_ = 0;
}

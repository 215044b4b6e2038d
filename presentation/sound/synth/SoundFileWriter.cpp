/*
 * Encodes interleaved signed 16-bit PCM into a file whose kind comes from the path's extension. A
 * wave file gets a 44-byte RIFF header written byte by byte, then 8- or 16-bit samples. An Ogg
 * file is encoded with libvorbisenc and paged with libogg. An MP3 goes through libmp3lame when
 * HL_HAVE_LAME is defined. FilePtr and VorbisEncoder release the file and the encoder state on
 * every way out, thrown errors included.
 */
#include "presentation/sound/synth/SoundFileWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#ifdef HL_HAVE_LAME
#include <lame/lame.h>
#endif

namespace
{
using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

FilePtr OpenForWriting(const std::string& path)
{
    FilePtr file(std::fopen(path.c_str(), "w+b"), &std::fclose);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    return file;
}

void PutLe(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Extension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    // Case-sensitive and without the dot: "a.WAV" gives "WAV", which Write rejects, and a path
    // with no dot gives an empty string.
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

void WritePage(FILE* file, const ogg_page& page)
{
    std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file);
    std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file);
}

/// The encoder's state, cleared in reverse order of set-up.
struct VorbisEncoder
{
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};

    VorbisEncoder(int channels, int rate)
    {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0)
        {
            // When set-up fails, the destructor will not run for this half-built object, so the
            // info block is cleared here before the throw.
            vorbis_info_clear(&info);
            throw std::runtime_error("Ogg Vorbis encoder refuses this format");
        }
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, 20240501);
    }
    ~VorbisEncoder()
    {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // Moves everything the encoder has finished into the file. Each analysed block yields packets,
    // the packets go into the Ogg stream, and each full page is written. A page that is not yet
    // full waits for a later call or the final flush.
    void Drain(FILE* file)
    {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    WritePage(file, page);
            }
        }
    }
};
} // namespace

void SoundFileWriter::WriteWave(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate,
                                int bits)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * bits / 8);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk, 8
    // for the data header, then the data and any pad byte. For example, 1001 data bytes give 36 +
    // 1001 + 1 = 1038.
    PutLe(out, 36 + dataBytes + (dataBytes & 1), 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(rate), 4);
    PutLe(out, blockAlign * static_cast<std::uint32_t>(rate), 4);
    PutLe(out, blockAlign, 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (std::int16_t sample : pcm)
    {
        // 8-bit wave samples are unsigned. The top byte is moved up by 128, so -32768 becomes 0, 0
        // becomes 128 and 32767 becomes 255.
        if (bits == 8)
            out.put(static_cast<char>((sample >> 8) + 128));
        else
            PutLe(out, static_cast<std::uint16_t>(sample), 2);
    }
    if (dataBytes & 1)
        out.put(0);
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void SoundFileWriter::WriteOgg(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate)
{
    FilePtr file = OpenForWriting(path);
    VorbisEncoder encoder(channels, rate);
    ogg_packet header, comments, codebooks;
    // The three header packets are flushed onto pages of their own, so the audio begins on a fresh
    // page.
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&encoder.stream, &header);
    ogg_stream_packetin(&encoder.stream, &comments);
    ogg_stream_packetin(&encoder.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&encoder.stream, &page))
        WritePage(file.get(), page);

    const std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t kBlock = 1024;
    for (std::size_t start = 0; start < frames; start += kBlock)
    {
        const std::size_t count = std::min(kBlock, frames - start);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = pcm[(start + i) * channels + c] / 32768.0f;
        vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
        encoder.Drain(file.get());
    }
    // Writing zero frames marks the end of input. The last drain and flush then write the final,
    // partly filled page.
    vorbis_analysis_wrote(&encoder.dsp, 0);
    encoder.Drain(file.get());
    while (ogg_stream_flush(&encoder.stream, &page))
        WritePage(file.get(), page);
}

bool SoundFileWriter::CanWriteMp3()
{
#ifdef HL_HAVE_LAME
    return true;
#else
    return false;
#endif
}

void SoundFileWriter::WriteMp3(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate)
{
#ifdef HL_HAVE_LAME
    FilePtr file = OpenForWriting(path);
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), &lame_close);
    if (!lame)
        throw std::runtime_error("MP3 encoder unavailable");
    lame_set_num_channels(lame.get(), channels);
    lame_set_in_samplerate(lame.get(), rate);
    lame_set_out_samplerate(lame.get(), rate);
    lame_set_mode(lame.get(), channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality(lame.get(), 5);
    // The tag frame tells decoders the exact length, padding excluded.
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0)
        throw std::runtime_error("MP3 encoder refuses this format");

    const int frames = static_cast<int>(pcm.size() / static_cast<std::size_t>(channels));
    // Sized for the encoder's worst case (a quarter more bytes than frames, plus 7200), with 16384
    // more so the flush fits too. For example, 0.6 s at 44100 Hz is 26460 frames, giving 33075 +
    // 7200 + 16384 = 56659 bytes.
    std::vector<unsigned char> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 16384);
    std::vector<std::int16_t> samples = pcm;
    // For mono, the one array is passed as both left and right; with one channel set, only the
    // left is read.
    int bytes = channels == 1 ? lame_encode_buffer(lame.get(), samples.data(), samples.data(), frames, out.data(),
                                                   static_cast<int>(out.size()))
                              : lame_encode_buffer_interleaved(lame.get(), samples.data(), frames, out.data(),
                                                               static_cast<int>(out.size()));
    if (bytes < 0)
        throw std::runtime_error("MP3 encoding failed");
    std::fwrite(out.data(), 1, static_cast<std::size_t>(bytes), file.get());
    bytes = lame_encode_flush(lame.get(), out.data(), static_cast<int>(out.size()));
    if (bytes < 0)
        throw std::runtime_error("MP3 encoding failed");
    std::fwrite(out.data(), 1, static_cast<std::size_t>(bytes), file.get());
    // Called only after all audio and the flush are in the file, because it goes back and fills in
    // the tag frame for the finished stream.
    lame_mp3_tags_fid(lame.get(), file.get());
#else
    (void)pcm;
    (void)channels;
    (void)rate;
    throw std::runtime_error("this build cannot write MP3: " + path);
#endif
}

void SoundFileWriter::Write(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate)
{
    const std::string extension = Extension(path);
    // Only exact lowercase extensions match; any other extension throws.
    if (extension == "wav")
        WriteWave(path, pcm, channels, rate);
    else if (extension == "ogg")
        WriteOgg(path, pcm, channels, rate);
    else if (extension == "mp3")
        WriteMp3(path, pcm, channels, rate);
    else
        throw std::runtime_error("no writer for " + path);
}

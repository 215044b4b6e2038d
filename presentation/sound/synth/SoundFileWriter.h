#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Writes interleaved signed 16-bit PCM as a sound file: RIFF WAVE, Ogg Vorbis (libvorbisenc) or MP3
/// (libmp3lame, when the build found it). Throws std::runtime_error when the file cannot be written.
class SoundFileWriter
{
public:
    /// bits 16 writes the samples as they are, 8 writes unsigned 8-bit samples.
    static void WriteWave(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate,
                          int bits = 16);
    static void WriteOgg(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate);
    static void WriteMp3(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate);
    static bool CanWriteMp3();
    /// By the path's extension (.wav, .ogg, .mp3).
    static void Write(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate);
};

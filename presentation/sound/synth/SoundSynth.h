#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Makes the sample sounds from nothing: a few voices rendered as interleaved signed 16-bit PCM.
class SoundSynth
{
public:
    /// Known voices: "tone", "bark", "water", "crunch", "lap", "chirp". Throws std::invalid_argument for
    /// another name.
    static std::vector<std::int16_t> Render(const std::string& voice, double seconds, int rate, int channels);
    static bool HasVoice(const std::string& voice);
};

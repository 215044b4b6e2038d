/*
 * Renders a named voice into interleaved 16-bit PCM. Each voice is a function of time in seconds
 * that returns a value around [-1, 1]. Render samples it once per frame, clamps it, scales it and
 * copies it to every channel. The noise generator and the memory value are created fresh in each
 * Render call, so equal arguments give equal samples.
 */
#include "presentation/sound/synth/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
constexpr double kPi = 3.14159265358979323846;

/// Repeatable noise, the same on every build.
class Noise
{
public:
    double Next()
    {
        // A linear congruential step that wraps modulo 2^32. The top 24 bits become a fraction in
        // [0, 1), which is then mapped to [-1, 1).
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t state_ = 12345u;
};

using VoiceFunction = double (*)(double t, double length, Noise& noise, double& memory);

double Tone(double t, double, Noise&, double&)
{
    return 0.5 * std::sin(2.0 * kPi * 440.0 * t);
}

// Two short yelps with a falling pitch and a rough edge.
double Bark(double t, double, Noise& noise, double&)
{
    const double period = 0.35;
    // Each 0.35 s period sounds only for its first 0.18 s, under a half-sine envelope. The pitch
    // falls from 520 Hz at the start of the yelp to 358 Hz at its end.
    const double local = std::fmod(t, period);
    if (local > 0.18)
        return 0.0;
    const double envelope = std::sin(kPi * local / 0.18);
    const double pitch = 520.0 - 900.0 * local;
    return envelope * (0.6 * std::sin(2.0 * kPi * pitch * local) + 0.2 * noise.Next());
}

// Low-passed noise, like running water.
double Water(double, double, Noise& noise, double& memory)
{
    // A one-pole low-pass: each sample keeps 92% of the last one, which dulls the noise and lowers
    // its level. The factor 2.5 raises it again, and Render clamps any overshoot.
    memory = 0.92 * memory + 0.08 * noise.Next();
    return 2.5 * memory;
}

// Short clicks of noise, like kibble being chewed.
double Crunch(double t, double, Noise& noise, double&)
{
    const double local = std::fmod(t, 0.12);
    // A 25 ms noise burst every 0.12 s, fading linearly to silence.
    return local < 0.025 ? 0.7 * noise.Next() * (1.0 - local / 0.025) : 0.0;
}

// Quick wet blips, like a tongue in a bowl.
double Lap(double t, double, Noise&, double&)
{
    const double local = std::fmod(t, 0.25);
    if (local > 0.06)
        return 0.0;
    return 0.5 * std::sin(kPi * local / 0.06) * std::sin(2.0 * kPi * (300.0 + 4000.0 * local) * local);
}

// A rising sweep.
double Chirp(double t, double length, Noise&, double&)
{
    // The pitch term climbs from 200 Hz toward 800 Hz over the whole length; a zero length keeps
    // it at 200.
    const double fraction = length > 0.0 ? t / length : 0.0;
    return 0.4 * std::sin(2.0 * kPi * (200.0 + 600.0 * fraction) * t);
}

struct Voice
{
    const char* name;
    VoiceFunction render;
};

constexpr Voice kVoices[] = {{"tone", Tone},     {"bark", Bark}, {"water", Water},
                             {"crunch", Crunch}, {"lap", Lap},   {"chirp", Chirp}};

const Voice* FindVoice(const std::string& name)
{
    for (const Voice& voice : kVoices)
        if (name == voice.name)
            return &voice;
    return nullptr;
}
} // namespace

bool SoundSynth::HasVoice(const std::string& voice)
{
    return FindVoice(voice) != nullptr;
}

std::vector<std::int16_t> SoundSynth::Render(const std::string& voiceName, double seconds, int rate, int channels)
{
    const Voice* voice = FindVoice(voiceName);
    if (!voice)
        throw std::invalid_argument("unknown voice: " + voiceName);
    if (rate <= 0 || channels <= 0 || seconds < 0.0)
        throw std::invalid_argument("bad sound shape for voice " + voiceName);
    // For example, 0.5 s at 22050 Hz gives 11025 frames, and zero seconds gives an empty vector.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<std::int16_t> pcm(frames * static_cast<std::size_t>(channels));
    Noise noise;
    double memory = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double value = voice->render(static_cast<double>(i) / rate, seconds, noise, memory);
        // Scaling by 32000 keeps a full-scale value a little below the 16-bit limit.
        const auto sample = static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32000.0);
        for (int c = 0; c < channels; ++c)
            pcm[i * channels + c] = sample;
    }
    return pcm;
}

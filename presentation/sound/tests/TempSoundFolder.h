#pragma once
#include "presentation/sound/synth/SoundFileWriter.h"
#include "presentation/sound/synth/SoundSynth.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

/// A temporary folder of sound files made for one test, removed afterwards.
class TempSoundFolder
{
public:
    const std::string& Root() const { return folder_.Path(); }
    std::string PathOf(const std::string& name) const { return folder_ / name; }

    /// A synthesised sound of that length; the extension picks the format. Returns the full path.
    std::string Make(const std::string& name, double seconds, int rate = 22050, int channels = 1, int bits = 16,
                     const std::string& voice = "tone") const
    {
        const std::string path = PathOf(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const auto pcm = SoundSynth::Render(voice, seconds, rate, channels);
        if (bits != 16)
            SoundFileWriter::WriteWave(path, pcm, channels, rate, bits);
        else
            SoundFileWriter::Write(path, pcm, channels, rate);
        return path;
    }

    /// A file holding exactly these bytes.
    std::string MakeRaw(const std::string& name, const std::string& bytes) const { return folder_.Write(name, bytes); }

private:
    hltest::TempFolder folder_{"hl-sound"};
};

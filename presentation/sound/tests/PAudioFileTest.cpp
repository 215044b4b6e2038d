/*
 * Tests the PAudioFile decoders on files built in a temporary folder. For each wave, Ogg and MP3
 * case, the reported format must be plain PCM matching the build settings. Each must deliver
 * exactly the announced bytes in whole frames, give the same bytes again after Reset, and deliver
 * nothing after Close. Further tests feed broken, missing, truncated and non-PCM files and expect
 * SoundError or a clamped length.
 */
#include "presentation/sound/PMP3File.h"
#include "presentation/sound/POGGFile.h"
#include "presentation/sound/PWaveFile.h"
#include "presentation/sound/SoundError.h"
#include "presentation/sound/tests/TempSoundFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct DecodeCase
{
    const char* name;
    int rate;
    int channels;
    int bits;
    double seconds;
};

// Lets gtest name each parameterised case by its file name instead of printing its raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

std::unique_ptr<PAudioFile> OpenByExtension(const std::string& path)
{
    // The decoder is chosen by the last three characters; anything that is neither "wav" nor "ogg"
    // gets the MP3 decoder.
    const std::string extension = path.substr(path.size() - 3);
    if (extension == "wav")
        return std::make_unique<PWaveFile>(path);
    if (extension == "ogg")
        return std::make_unique<POGGFile>(path);
    return std::make_unique<PMP3File>(path);
}

std::vector<char> ReadAll(PAudioFile& file, int step)
{
    std::vector<char> all;
    std::vector<char> chunk(static_cast<std::size_t>(step));
    // Reads until Read returns zero or less, keeping only the n bytes each call delivered.
    for (int n; (n = file.Read(step, chunk.data())) > 0;)
        all.insert(all.end(), chunk.begin(), chunk.begin() + n);
    return all;
}

class PAudioFileDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
protected:
    TempSoundFolder folder_;
};
} // namespace

// Every format delivers exactly the PCM length it announces, in whole frames, and again after a rewind.
TEST_P(PAudioFileDecodeTest, DeliversTheAnnouncedPcmLengthAndRewinds)
{
    const DecodeCase c = GetParam();
    const std::string path = c.name;
    // MP3 cases are skipped when the build cannot encode MP3, because their files cannot be made.
    if (path.substr(path.size() - 3) == "mp3" && !SoundFileWriter::CanWriteMp3())
        GTEST_SKIP() << "no MP3 encoder in this build";
    auto file = OpenByExtension(folder_.Make(path, c.seconds, c.rate, c.channels, c.bits));

    WaveFormat format;
    unsigned total = 0;
    const unsigned returned = file->GetFormat(&format, &total);
    EXPECT_EQ(returned, total);
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.samplesPerSec, static_cast<unsigned>(c.rate));
    EXPECT_EQ(format.bitsPerSample, c.bits);
    EXPECT_EQ(format.blockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(format.avgBytesPerSec, format.blockAlign * format.samplesPerSec);
    // The frame count is rounded to the nearest whole. mono8 at 0.4 s and 11025 Hz gives 4410
    // one-byte frames, so 4410 bytes. stereo.mp3 at 0.6 s and 44100 Hz gives 26460 four-byte
    // frames, so 105840 bytes.
    const unsigned frames = static_cast<unsigned>(c.seconds * c.rate + 0.5);
    EXPECT_EQ(total, frames * format.blockAlign);

    // An odd request size is cut to whole frames, yet the whole file comes through.
    const std::vector<char> first = ReadAll(*file, 1001);
    EXPECT_EQ(first.size(), total);
    file->Reset();
    // A second pass with a different step size must reproduce the first pass's bytes exactly.
    EXPECT_EQ(ReadAll(*file, 4096), first);
    file->Close();
    char byte[4];
    EXPECT_EQ(file->Read(4, byte), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PAudioFileDecodeTest,
    ::testing::Values(DecodeCase{"mono8.wav", 11025, 1, 8, 0.4}, DecodeCase{"mono16.wav", 22050, 1, 16, 0.5},
                      DecodeCase{"stereo16.wav", 44100, 2, 16, 0.5}, DecodeCase{"mono.ogg", 22050, 1, 16, 0.7},
                      DecodeCase{"stereo.ogg", 44100, 2, 16, 0.6}, DecodeCase{"mono.mp3", 44100, 1, 16, 0.8},
                      DecodeCase{"stereo.mp3", 44100, 2, 16, 0.6}));

// Broken or foreign files are refused with an error; nothing crashes.
TEST(PAudioFileTest, RefusesFilesThatAreNotWhatTheyClaim)
{
    TempSoundFolder folder;
    const std::string riffHeaderOnly = std::string("RIFF\x04\x00\x00\x00WAVE", 12);
    struct BadFile
    {
        const char* name;
        std::string bytes;
    };
    const BadFile cases[] = {
        {"empty.wav", ""},
        {"text.wav", "this is no sound at all"},
        {"nodata.wav", riffHeaderOnly},
        {"text.ogg", "OggS but not really a vorbis stream"},
        {"empty.ogg", ""},
        {"text.mp3", "no frames here"},
        {"empty.mp3", ""},
    };
    for (const BadFile& bad : cases)
    {
        SCOPED_TRACE(bad.name);
        // Each file, whether empty, plain text or a bare header, must be refused by the
        // constructor with SoundError.
        EXPECT_THROW(OpenByExtension(folder.MakeRaw(bad.name, bad.bytes)), SoundError);
    }
    EXPECT_THROW(PWaveFile(folder.PathOf("missing.wav")), SoundError);
    EXPECT_THROW(POGGFile(folder.PathOf("missing.ogg")), SoundError);
    EXPECT_THROW(PMP3File(folder.PathOf("missing.mp3")), SoundError);
}

// A wave whose data chunk claims more than the file holds plays what is there, in whole frames.
TEST(PAudioFileTest, TruncatedWaveDeliversWhatItHolds)
{
    TempSoundFolder folder;
    const std::string path = folder.Make("cut.wav", 0.5, 22050, 2, 16);
    // 44 bytes is a RIFF header with a 16-byte fmt chunk, so 1003 data bytes remain. With 4-byte
    // stereo frames, that is cut to 1000.
    std::filesystem::resize_file(path, 44 + 1003);
    PWaveFile file(path);
    unsigned total = 0;
    file.GetFormat(nullptr, &total);
    EXPECT_EQ(total, 1000u);
    // Reading in 333-byte steps shows that Read also stops at the clamped length.
    EXPECT_EQ(ReadAll(file, 333).size(), 1000u);
}

// Only 8- and 16-bit PCM waves are accepted.
TEST(PAudioFileTest, RefusesWavesThatAreNotPlainPcm)
{
    TempSoundFolder folder;
    std::string wave = std::string("RIFF\x28\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20);
    // format tag 3 (float), 1 channel, 8000 Hz, 32000 bytes/s, block 4, 32 bits
    wave += std::string("\x03\x00\x01\x00\x40\x1f\x00\x00\x00\x7d\x00\x00\x04\x00\x20\x00", 16);
    wave += std::string("data\x04\x00\x00\x00\x00\x00\x00\x00", 12);
    EXPECT_THROW(PWaveFile(folder.MakeRaw("float.wav", wave)), SoundError);
}

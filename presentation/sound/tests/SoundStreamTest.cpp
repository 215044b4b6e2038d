#include "presentation/sound/SoundStream.h"
#include "presentation/sound/AudioFileCache.h"
#include "presentation/sound/SoundDevice.h"
#include "presentation/sound/tests/TempSoundFolder.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
using namespace std::chrono_literals;

class SoundStreamTest : public ::testing::Test
{
protected:
    SoundStream* Whole(const std::string& name, double seconds, int rate = 22050, int channels = 1)
    {
        return device_.CreateStream(folder_.Make(name, seconds, rate, channels), false);
    }

    TempSoundFolder folder_;
    SoundDevice device_;
};
} // namespace

// Half a second of 16-bit stereo at 44,100 Hz is 88,200 bytes: the whole file fits one buffer.
TEST_F(SoundStreamTest, WholeFileModeHoldsTheWholeFile)
{
    SoundStream* stream = Whole("stereo.wav", 0.5, 44100, 2);
    ASSERT_TRUE(stream->HasBuffer());
    EXPECT_FALSE(stream->IsStreaming());
    EXPECT_EQ(stream->GetBufferBytes(), 88200u);
    EXPECT_EQ(stream->GetChunkBytes(), 176400u);
    EXPECT_EQ(stream->GetState(), SoundStream::Stopped);
}

// Files without decoder, missing or broken files give listed streams that play nothing and fail nothing.
TEST_F(SoundStreamTest, UnplayableFilesGiveSilentStreams)
{
    const std::string paths[] = {folder_.MakeRaw("a.flac", "fLaC"), folder_.PathOf("missing.ogg"),
                                 folder_.MakeRaw("broken.mp3", "garbage"), folder_.MakeRaw("empty.wav", "")};
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        SoundStream* stream = device_.CreateStream(path, false);
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(stream->HasBuffer());
        stream->Play(true);
        EXPECT_EQ(stream->GetState(), SoundStream::Playing);
        EXPECT_TRUE(stream->IsLooping());
        EXPECT_FALSE(stream->IsSounding());
        stream->Pause();
        EXPECT_EQ(stream->GetState(), SoundStream::Paused);
        stream->Stop();
        EXPECT_EQ(stream->GetState(), SoundStream::Stopped);
    }
    EXPECT_EQ(device_.StreamCount(), 4u);
}

// Pause keeps the position and Play continues from it; Stop rewinds and Play starts from the beginning.
TEST_F(SoundStreamTest, PauseKeepsThePositionStopRewinds)
{
    SoundStream* stream = Whole("long.wav", 3.0);
    stream->Play(false);
    ASSERT_TRUE(hltest::WaitFor([&] { return stream->GetPlayPosition() > 4000; }, 2000, 10));
    stream->Pause();
    EXPECT_EQ(stream->GetState(), SoundStream::Paused);
    const long paused = stream->GetPlayPosition();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(stream->GetPlayPosition(), paused);

    stream->Play(false);
    EXPECT_GE(stream->GetPlayPosition(), paused);
    ASSERT_TRUE(hltest::WaitFor([&] { return stream->GetPlayPosition() > paused + 2000; }, 2000, 10));

    // A second Play while playing goes on where it is.
    const long before = stream->GetPlayPosition();
    stream->Play(false);
    EXPECT_GE(stream->GetPlayPosition(), before);

    stream->Stop();
    EXPECT_EQ(stream->GetState(), SoundStream::Stopped);
    EXPECT_EQ(stream->GetPlayPosition(), 0);
    EXPECT_FALSE(stream->IsSounding());
    stream->Play(false);
    EXPECT_LT(stream->GetPlayPosition(), paused);
    EXPECT_TRUE(stream->IsSounding());
}

// A looping sound goes on past its end; a one-shot ends there but keeps the state the last call gave it.
TEST_F(SoundStreamTest, LoopGoesOnOneShotEnds)
{
    SoundStream* looped = Whole("loop.wav", 0.2);
    SoundStream* once = Whole("once.ogg", 0.2);
    looped->Play(true);
    once->Play(false);
    ASSERT_TRUE(hltest::WaitFor([&] { return !once->IsSounding(); }, 30000, 10));
    // The loop's position wraps to its start and it sounds on.
    long highest = 0;
    EXPECT_TRUE(hltest::WaitFor(
        [&]
        {
            const long at = looped->GetPlayPosition();
            highest = std::max(highest, at);
            return at < highest;
        },
        30000, 10))
        << "the loop did not start again";
    EXPECT_TRUE(looped->IsSounding());
    EXPECT_FALSE(once->IsSounding());
    EXPECT_EQ(once->GetState(), SoundStream::Playing);

    // Played again, the finished one-shot starts from the beginning.
    once->Play(false);
    EXPECT_TRUE(once->IsSounding());
    looped->Stop();
    EXPECT_FALSE(looped->IsSounding());
}

// Two streams of one path share the decoder, and the second still gets the whole sound.
TEST_F(SoundStreamTest, SecondStreamOfAPathGetsTheWholeSound)
{
    const std::string path = folder_.Make("shared.mp3", 0.5, 44100, 1);
    if (!SoundFileWriter::CanWriteMp3())
        GTEST_SKIP() << "no MP3 encoder in this build";
    SoundStream* first = device_.CreateStream(path, false);
    SoundStream* second = device_.CreateStream(path, false);
    EXPECT_EQ(device_.Cache().UseCount(path), 2);
    ASSERT_TRUE(second->HasBuffer());
    EXPECT_EQ(first->GetBufferBytes(), 44100u);
    EXPECT_EQ(second->GetBufferBytes(), 44100u);
    first->Release();
    EXPECT_EQ(device_.Cache().UseCount(path), 1);
}

// A file longer than the three-second ring is fed through by the worker to its very end.
TEST_F(SoundStreamTest, StreamingPlaysAFileLongerThanItsRing)
{
    const std::string path = folder_.Make("long.ogg", 3.4, 8000, 1);
    SoundStream* stream = device_.CreateStream(path, true);
    ASSERT_TRUE(stream->HasBuffer());
    EXPECT_EQ(stream->GetBufferBytes(), 3u * 16000u);
    EXPECT_EQ(stream->GetBytesQueued(), 48000u); // the ring is full before the first Play

    stream->Play(false);
    ASSERT_TRUE(hltest::WaitFor([&] { return !stream->IsSounding(); }, 6000, 10));
    EXPECT_EQ(stream->GetBytesQueued(), 3.4 * 16000);
    EXPECT_EQ(stream->GetPlayPosition(), 3.4 * 8000);
}

// A looping stream wraps inside the ring without running dry; Stop rewinds it.
TEST_F(SoundStreamTest, StreamingLoopWrapsAndStopRewinds)
{
    SoundStream* stream = device_.CreateStream(folder_.Make("short.wav", 0.3, 8000, 2), true);
    ASSERT_TRUE(stream->HasBuffer());
    stream->Play(true);
    // Past two rounds of the file (0.3 s each), fed by the worker.
    EXPECT_TRUE(hltest::WaitFor(
        [&] { return stream->GetPlayPosition() > 0.6 * 8000 && stream->GetBytesQueued() > 3u * 4800u; }, 30000, 10));
    EXPECT_TRUE(stream->IsSounding());
    EXPECT_GT(stream->GetPlayPosition(), 0.6 * 8000);
    EXPECT_GT(stream->GetBytesQueued(), 3u * 4800u);

    stream->Pause();
    const long paused = stream->GetPlayPosition();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(stream->GetPlayPosition(), paused);
    stream->Stop();
    EXPECT_EQ(stream->GetPlayPosition(), 0);
    stream->Play(false);
    ASSERT_TRUE(hltest::WaitFor([&] { return !stream->IsSounding(); }, 2000, 10));
    EXPECT_EQ(stream->GetPlayPosition(), 0.3 * 8000);
}

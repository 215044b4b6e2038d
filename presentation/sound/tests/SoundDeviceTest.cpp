#include "presentation/sound/SoundDevice.h"
#include "presentation/sound/AudioFileCache.h"
#include "presentation/sound/SoundStream.h"
#include "presentation/sound/tests/TempSoundFolder.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// Fifty sounds made, played, paused and stopped from five threads at once: every one is listed once,
// ends stopped, and every file is counted once per stream.
TEST(SoundDeviceTest, StreamsFromSeveralThreadsLoseNothing)
{
    TempSoundFolder folder;
    const std::vector<std::string> paths = {folder.Make("a.wav", 0.3), folder.Make("b.ogg", 0.3),
                                            folder.Make("c.wav", 4.0, 8000, 2), folder.Make("d.ogg", 3.5, 8000, 1),
                                            folder.Make("e.wav", 0.1, 11025, 2, 8)};
    SoundDevice device;
    constexpr int kThreads = 5;
    constexpr int kPerThread = 10;
    std::vector<std::vector<SoundStream*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                {
                    // Half of them stream, so the worker refills while the others are made.
                    SoundStream* stream = device.CreateStream(paths[(t + i) % paths.size()], i % 2 == 0);
                    made[t].push_back(stream);
                    stream->Play(i % 3 == 0);
                    if (i % 4 == 0)
                        stream->Pause();
                }
                std::this_thread::sleep_for(50ms);
                for (SoundStream* stream : made[t])
                    stream->Stop();
            });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(device.StreamCount(), 50u);
    std::set<SoundStream*> distinct;
    for (const auto& list : made)
        for (SoundStream* stream : list)
        {
            distinct.insert(stream);
            EXPECT_TRUE(stream->HasBuffer());
            EXPECT_EQ(stream->GetState(), SoundStream::Stopped);
            EXPECT_FALSE(stream->IsSounding());
        }
    EXPECT_EQ(distinct.size(), 50u);
    int uses = 0;
    for (const std::string& path : paths)
        uses += device.Cache().UseCount(path);
    EXPECT_EQ(uses, 50);
}

// One-shots that ran out keep the state Playing; they must not hold up the render thread: once the worker has
// seen them end it idles, and a stream is made without waiting for any pass of the worker.
TEST(SoundDeviceTest, FinishedSoundsDoNotBlockTheRenderThread)
{
    TempSoundFolder folder;
    const std::string path = folder.Make("blip.wav", 0.05);
    SoundDevice device;
    std::vector<SoundStream*> blips;
    for (int i = 0; i < 5; ++i)
    {
        blips.push_back(device.CreateStream(path, i % 2 == 0));
        blips.back()->Play(false);
    }
    ASSERT_TRUE(hltest::WaitFor([&] { return device.IsIdle(); }, 30000, 10))
        << "the one-shots that ran out keep the output awake";
    for (SoundStream* blip : blips)
        EXPECT_EQ(blip->GetState(), SoundStream::Playing);

    const unsigned long passes = device.WorkerPasses();
    SoundStream* stream = device.CreateStream(path, true);
    EXPECT_EQ(device.WorkerPasses(), passes) << "the stream waited for a pass of the worker";
    stream->Play(false);
    stream->Stop();
    EXPECT_EQ(stream->GetState(), SoundStream::Stopped);
}

// Silence costs nothing: with no sound playing the output is paused and the worker makes no passes; the
// first play wakes both, and once every sound has ended (a loop only when stopped) the output idles again.
TEST(SoundDeviceTest, OutputIdlesWhileSilentAndWakesOnPlay)
{
    TempSoundFolder folder;
    const std::string blip = folder.Make("blip.wav", 0.2);
    const std::string hum = folder.Make("hum.ogg", 0.5);
    SoundDevice device;
    const auto idle = [&device] { return device.IsIdle(); };
    ASSERT_TRUE(hltest::WaitFor(idle, 30000, 10));
    const unsigned long passes = device.WorkerPasses();
    SoundStream* once = device.CreateStream(blip, false);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(device.WorkerPasses(), passes) << "an idle worker must not poll";
    EXPECT_TRUE(device.IsIdle()) << "making a stream plays nothing";

    once->Play(false);
    EXPECT_FALSE(device.IsIdle());
    EXPECT_TRUE(once->IsSounding());
    EXPECT_TRUE(hltest::WaitFor(idle, 30000, 10)) << "a one-shot that ended lets the output idle";
    EXPECT_FALSE(once->IsSounding());

    // A loop keeps the output awake (and a streaming ring fed) until it stops: past the end of its file
    // (0.5 s, 11025 frames) it plays on.
    SoundStream* loop = device.CreateStream(hum, true);
    loop->Play(true);
    hltest::WaitFor([&] { return loop->GetPlayPosition() >= 2 * 11025; }, 30000, 10);
    EXPECT_GE(loop->GetPlayPosition(), 2 * 11025) << "the loop did not play on past its end";
    EXPECT_FALSE(device.IsIdle());
    EXPECT_TRUE(loop->IsSounding());
    loop->Stop();
    EXPECT_TRUE(hltest::WaitFor(idle, 30000, 10));
    // Paused sounds do not keep it awake either, and play on after waking.
    once->Play(true);
    once->Pause();
    EXPECT_TRUE(hltest::WaitFor(idle, 30000, 10));
    once->Play(true);
    EXPECT_FALSE(device.IsIdle());
    EXPECT_TRUE(once->IsSounding());
    once->Stop();
}

#include "presentation/sound/SoundDevice.h"
#include "presentation/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

// These run where OpenAL finds no output at all (their CTest entries name a driver that does not exist).
TEST(SilentOutputTest, NoOutputMeansNoDeviceAndNoSoundsButNoFailure)
{
    // OpenAL reads its driver list on first use, which is here.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    EXPECT_EQ(SoundDevice::Create(1), nullptr);
    EXPECT_EQ(SoundDevice::Create(1), nullptr);

    SoundManager manager;
    manager.SetWindow(1);
    manager.SetContentFolder("../Content");
    manager.SetSoundFolder("Res/sound/");
    EXPECT_EQ(manager.GetSound(manager.ResolveSoundPath("bark.wav")), nullptr);
    EXPECT_EQ(manager.GetSound(manager.ResolveSoundPath("bark.wav")), nullptr);
    manager.AddTimedSound("bark.wav", 0.0f, -1.0f);
    manager.Update(0.03f);
    EXPECT_TRUE(manager.TimedSounds().empty());
}

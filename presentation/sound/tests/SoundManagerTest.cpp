#include "presentation/sound/SoundManager.h"
#include "bus/CMessageSystem.h"
#include "presentation/sound/SoundStream.h"
#include "presentation/sound/tests/TempSoundFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Posted = std::pair<std::string, int>;

/// Takes every sound-control message (22) off the bus, in order.
std::vector<Posted> TakeSoundControls()
{
    std::vector<Posted> taken;
    ParamList params;
    for (int id; (id = CMessageSystem::Instance().PopFront(params)) != 0;)
        if (id == 22 && params.size() == 2)
            taken.emplace_back(params[0], std::atoi(params[1].c_str()));
    return taken;
}

class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { TakeSoundControls(); }
    void TearDown() override { TakeSoundControls(); }

    SoundManager manager_;
};
} // namespace

TEST_F(SoundManagerTest, FoldersEndInASeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        {"../Content", "../Content/"},
        {"../Content/", "../Content/"},
        {"..\\Content\\", "..\\Content\\"},
        {"Res/sound", "Res/sound/"},
        {"", ""},
    };
    for (const auto& [given, stored] : cases)
    {
        manager_.SetContentFolder(given);
        manager_.SetSoundFolder(given);
        EXPECT_EQ(manager_.ContentFolder(), stored);
        EXPECT_EQ(manager_.SoundFolder(), stored);
    }
}

// Bare names go into the sound folder, names with a folder stay below the content folder, and names that
// would leave their folder resolve to nothing.
TEST_F(SoundManagerTest, ResolvesNamesAndRefusesEscapes)
{
    manager_.SetSoundFolder("Res/sound/");
    const std::pair<const char*, const char*> cases[] = {
        {"bark.wav", "Res/sound/bark.wav"},
        {"Wash_water.wav", "Res/sound/Wash_water.wav"},
        {"toys/car/engine.ogg", "toys/car/engine.ogg"},
        {"Res/sound/eat.ogg", "Res/sound/eat.ogg"},
        {"..bark.wav", "Res/sound/..bark.wav"},
        {"", ""},
        {"..", ""},
        {"../secret.wav", ""},
        {"Res/../../etc/x.wav", ""},
        {"a/..", ""},
        {"/etc/passwd", ""},
        {"C:/sounds/x.wav", ""},
        {"Res\\sound\\bark.wav", ""},
        {"..\\bark.wav", ""},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(manager_.ResolveSoundPath(name), path) << name;
}

// A stream is made once per path from the file below the content folder and then handed out again, even
// after the file is gone; escaping paths get nothing.
TEST_F(SoundManagerTest, MakesOneStreamPerPath)
{
    TempSoundFolder content;
    content.Make("Res/sound/bark.wav", 0.2);
    manager_.SetWindow(1);
    manager_.SetContentFolder(content.Root());
    manager_.SetSoundFolder("Res/sound/");

    const std::string path = manager_.ResolveSoundPath("bark.wav");
    SoundStream* stream = manager_.GetSound(path);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->HasBuffer());
    std::filesystem::remove(content.PathOf(path));
    EXPECT_EQ(manager_.GetSound(path), stream);

    SoundStream* missing = manager_.GetSound("Res/sound/none.wav");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->HasBuffer());
    EXPECT_EQ(manager_.GetSound("../Content/Res/sound/bark.wav"), nullptr);
    EXPECT_EQ(manager_.GetSound("/tmp/x.wav"), nullptr);
}

// Without a device the first request makes one and plays nothing; the next one gets its stream.
TEST_F(SoundManagerTest, FirstRequestWithoutDeviceOnlyMakesTheDevice)
{
    TempSoundFolder content;
    content.Make("eat.ogg", 0.2);
    manager_.SetContentFolder(content.Root());
    EXPECT_EQ(manager_.GetSound("eat.ogg"), nullptr);
    EXPECT_NE(manager_.GetSound("eat.ogg"), nullptr);
}

// Setting the window opens no output (start-up does not wait for it); the first sound opens it and plays.
TEST_F(SoundManagerTest, FirstSoundAfterTheWindowOpensTheOutputAndPlays)
{
    TempSoundFolder content;
    content.Make("Res/sound/bark.wav", 0.2);
    manager_.SetWindow(1);
    manager_.SetContentFolder(content.Root());
    manager_.SetSoundFolder("Res/sound/");
    EXPECT_FALSE(manager_.HasDevice());
    SoundStream* stream = manager_.GetSound(manager_.ResolveSoundPath("bark.wav"));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(manager_.HasDevice());
    stream->Play(false);
    EXPECT_TRUE(stream->IsSounding());
    stream->Stop();
}

// A delay of 0.5 s at 0.03 s a frame: 17 frames bring it to 0 or below, the 18th starts the sound.
TEST_F(SoundManagerTest, DelayedSoundStartsInTheFrameThatFindsItsDelayUsedUp)
{
    manager_.AddTimedSound("bark.wav", 0.5f, -1.0f);
    for (int frame = 1; frame <= 17; ++frame)
        manager_.Update(0.03f);
    EXPECT_TRUE(TakeSoundControls().empty());
    manager_.Update(0.03f);
    EXPECT_EQ(TakeSoundControls(), (std::vector<Posted>{{"bark.wav", 0}}));
    EXPECT_TRUE(manager_.TimedSounds().empty());
}

// Negative duration plays once and leaves at once; a duration loops for that long, then stops and
// leaves; duration 0 is started and stopped one frame later.
TEST_F(SoundManagerTest, TimedSoundsPlayOnceOrLoopForTheirTime)
{
    manager_.AddTimedSound("once.wav", 0.0f, -1.0f);
    manager_.AddTimedSound("loop.ogg", 0.0f, 2.0f);
    manager_.AddTimedSound("blink.mp3", 0.0f, 0.0f);
    manager_.Update(0.1f);
    EXPECT_EQ(TakeSoundControls(), (std::vector<Posted>{{"once.wav", 0}, {"loop.ogg", 1}, {"blink.mp3", 1}}));
    ASSERT_EQ(manager_.TimedSounds().size(), 2u);
    EXPECT_EQ(manager_.TimedSounds()[0].state, 1);

    manager_.Update(0.1f);
    EXPECT_EQ(TakeSoundControls(), (std::vector<Posted>{{"blink.mp3", 3}}));
    int frames = 1;
    std::vector<Posted> posted;
    while ((posted = TakeSoundControls()).empty() && frames < 100)
    {
        manager_.Update(0.1f);
        ++frames;
    }
    EXPECT_EQ(posted, (std::vector<Posted>{{"loop.ogg", 3}}));
    EXPECT_NEAR(frames * 0.1, 2.1, 0.15);
    EXPECT_TRUE(manager_.TimedSounds().empty());
}

// Stopping the timed sounds posts a stop for each but keeps them: a waiting one still starts later.
TEST_F(SoundManagerTest, StopTimedSoundsKeepsTheQueue)
{
    manager_.AddTimedSound("later.wav", 0.2f, -1.0f);
    manager_.AddTimedSound("now.wav", 0.0f, 1.0f);
    manager_.Update(0.1f);
    TakeSoundControls();
    manager_.StopTimedSounds();
    EXPECT_EQ(TakeSoundControls(), (std::vector<Posted>{{"later.wav", 3}, {"now.wav", 3}}));
    EXPECT_EQ(manager_.TimedSounds().size(), 2u);
    for (int i = 0; i < 3; ++i)
        manager_.Update(0.1f);
    EXPECT_EQ(TakeSoundControls(), (std::vector<Posted>{{"later.wav", 0}}));
}

// Dropping a sound's timed entries leaves the others: a stopped wash loop cannot stop a later wash when
// its time would have run out.
TEST_F(SoundManagerTest, DropTimedSoundsForgetsOnlyThatSound)
{
    manager_.AddTimedSound("Wash_bath.wav", 0.0f, 0.3f);
    manager_.AddTimedSound("bark.wav", 0.2f, -1.0f);
    manager_.Update(0.1f);
    TakeSoundControls();
    manager_.DropTimedSounds("Wash_bath.wav");
    ASSERT_EQ(manager_.TimedSounds().size(), 1u);
    EXPECT_EQ(manager_.TimedSounds()[0].name, "bark.wav");
    for (int i = 0; i < 6; ++i)
        manager_.Update(0.1f);
    EXPECT_EQ(TakeSoundControls(), (std::vector<Posted>{{"bark.wav", 0}}));
}

// The whole way round: a timed loop on a real stream plays for its time and then stops, when the posted
// messages are carried out the way the interactive handler does.
TEST_F(SoundManagerTest, TimedLoopPlaysAndStopsARealStream)
{
    TempSoundFolder content;
    content.Make("Res/sound/Wash_water.wav", 0.1);
    manager_.SetWindow(1);
    manager_.SetContentFolder(content.Root());
    manager_.SetSoundFolder("Res/sound/");
    SoundStream* stream = manager_.GetSound(manager_.ResolveSoundPath("Wash_water.wav"));
    ASSERT_NE(stream, nullptr);

    auto carryOut = [&]
    {
        for (const auto& [name, mode] : TakeSoundControls())
        {
            SoundStream* target = manager_.GetSound(manager_.ResolveSoundPath(name));
            ASSERT_EQ(target, stream);
            if (mode == 0 || mode == 1)
                target->Play(mode == 1);
            else if (mode == 3)
                target->Stop();
        }
    };
    manager_.AddTimedSound("Wash_water.wav", 0.0f, 0.25f);
    manager_.Update(0.1f);
    carryOut();
    EXPECT_TRUE(stream->IsLooping());
    for (int frame = 0; frame < 3; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        manager_.Update(0.1f);
        carryOut();
        EXPECT_TRUE(stream->IsSounding()) << "frame " << frame;
    }
    manager_.Update(0.1f);
    carryOut();
    EXPECT_EQ(stream->GetState(), SoundStream::Stopped);
    EXPECT_FALSE(stream->IsSounding());
}

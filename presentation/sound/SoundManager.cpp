/*
 * Maps sound names to file paths, hands out one SoundStream per path from a SoundDevice made on
 * demand, and runs the queue of timed sounds. SetWindow only marks the device as due, and the
 * first GetSound after it makes the device and plays on it. Each later GetSound without a device
 * tries to create one again but returns null for that call. Update runs once per frame and moves
 * each timed sound from waiting to played-once or looping and then to stopped, posting a control
 * message at each step instead of touching streams.
 */
#include "presentation/sound/SoundManager.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "presentation/sound/SoundDevice.h"
#include "presentation/sound/SoundPath.h"

#include <loki/Singleton.h>

#include <algorithm>

namespace
{
constexpr int kPlayOnce = 0;
constexpr int kPlayLoop = 1;
constexpr int kStop = 3;
// States of a TimedSound; a sound played once is removed rather than given a state of its own.
constexpr int kWaiting = 0;
constexpr int kLooping = 1;
} // namespace

SoundManager::~SoundManager()
{
    // The streams belong to the device.
    sounds_.clear();
    // Clearing the queue posts nothing, so a timed sound that is looping is not stopped here.
    timedSounds_.clear();
}

SoundManager& SoundManager::Instance()
{
    return Loki::SingletonHolder<SoundManager>::Instance();
}

void SoundManager::SetWindow(HWND window)
{
    // The output opens with the first sound: a start-up without sound need not wait for it, and a pet
    // that never barks never wakes it.
    window_ = window;
    deviceDue_ = true;
}

std::string SoundManager::WithSeparator(std::string folder)
{
    // An empty folder stays empty: names are then taken from the working directory.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

void SoundManager::SetContentFolder(std::string folder)
{
    contentFolder_ = WithSeparator(std::move(folder));
}

void SoundManager::SetSoundFolder(std::string folder)
{
    soundFolder_ = WithSeparator(std::move(folder));
}

std::string SoundManager::ResolveSoundPath(const std::string& name) const
{
    if (!SoundPath::IsSafe(name))
        return std::string();
    // The safety check comes first, so an unsafe name is emptied before any folder is added:
    // "bark.wav" gains the sound folder, while "voice/bark.wav" stays as it is.
    if (name.find('/') == std::string::npos)
        return soundFolder_ + name;
    return name;
}

SoundStream* SoundManager::GetSound(const std::string& path)
{
    // The map key is the path as given, before the content folder is put in front of it.
    const auto found = sounds_.find(path);
    if (found != sounds_.end())
        return found->second;
    // deviceDue_ is cleared first, so only one request after SetWindow takes this path.
    if (!device_ && deviceDue_)
    {
        // The first sound opens the output and plays on it.
        deviceDue_ = false;
        device_ = SoundDevice::Create(window_);
    }
    // If this second try finds an output, the device is kept, but this call still returns null.
    if (!device_)
    {
        // This request plays nothing; the ones after it use the new device.
        device_ = SoundDevice::Create(window_);
        return nullptr;
    }
    // Only new paths are checked, because a path already in the map passed this check when it was
    // added.
    if (!SoundPath::IsSafe(path))
        return nullptr;
    SoundStream* stream = device_->CreateStream(contentFolder_ + path, false);
    if (stream)
        sounds_[path] = stream;
    return stream;
}

void SoundManager::AddTimedSound(std::string name, float delay, float duration)
{
    TimedSound sound;
    sound.delay = delay;
    sound.duration = duration;
    sound.name = std::move(name);
    timedSounds_.push_back(std::move(sound));
}

void SoundManager::PostSoundControl(const std::string& name, int mode)
{
    CMessageSystem::Instance().Post(Msg::SoundControl, "%s%d", name.c_str(), mode);
}

void SoundManager::Update(float seconds)
{
    for (auto it = timedSounds_.begin(); it != timedSounds_.end();)
    {
        TimedSound& sound = *it;
        bool remove = false;
        if (sound.state == kWaiting)
        {
            // With a delay of 0.5 and frames of 0.2 s, the delay goes 0.3, 0.1, -0.1, and the
            // start is posted on the next frame; a negative duration plays the sound once.
            if (sound.delay > 0.0f)
                sound.delay -= seconds;
            else if (sound.duration < 0.0f)
            {
                PostSoundControl(sound.name, kPlayOnce);
                remove = true;
            }
            else
            {
                PostSoundControl(sound.name, kPlayLoop);
                sound.state = kLooping;
            }
        }
        else if (sound.state == kLooping)
        {
            // A duration of 0 loops the sound and posts the stop on the very next Update.
            if (sound.duration > 0.0f)
                sound.duration -= seconds;
            else
            {
                PostSoundControl(sound.name, kStop);
                remove = true;
            }
        }
        // erase returns the element after the removed one, so no entry is skipped.
        it = remove ? timedSounds_.erase(it) : it + 1;
    }
}

void SoundManager::StopTimedSounds()
{
    // Entries that are still waiting stay queued, and they still post their start on a later
    // Update.
    for (const TimedSound& sound : timedSounds_)
        PostSoundControl(sound.name, kStop);
}

void SoundManager::DropTimedSounds(const std::string& name)
{
    // Nothing is posted, so a looping sound dropped here keeps playing until something else stops
    // it.
    timedSounds_.erase(std::remove_if(timedSounds_.begin(), timedSounds_.end(),
                                      [&name](const TimedSound& sound) { return sound.name == name; }),
                       timedSounds_.end());
}

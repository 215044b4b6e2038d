#pragma once
#include "platform/WinTypes.h"
#include "presentation/sound/TimedSound.h"

#include <map>
#include <string>
#include <vector>

class SoundDevice;
class SoundStream;

/// The client's single entry to sound: turns sound names into paths under the content folder, keeps one
/// stream per path and runs the queue of timed sounds. It plays nothing itself: a timed sound that is due
/// is posted as message 22 (name, mode 0 once, 1 loop, 3 stop) for the interactive handler.
/// Render thread only.
class SoundManager
{
public:
    SoundManager() = default;
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    static SoundManager& Instance();

    /// Stores the window; the sound device is made with the first sound requested (see GetSound).
    void SetWindow(HWND window);
    /// Stores the folder with a trailing '/' unless it already ends in '/' or '\'.
    void SetContentFolder(std::string folder);
    void SetSoundFolder(std::string folder);

    /// A bare file name gets the sound folder in front; a name with a folder in it is a path below the
    /// content folder and stays as it is. A name that would leave its folder gives an empty path.
    std::string ResolveSoundPath(const std::string& name) const;
    /// The stream of a resolved path, made on first request; null without a device (which is then tried
    /// again) or for a path that would leave the content folder. The first request after SetWindow makes
    /// the device and, when there is an output, plays on it at once.
    SoundStream* GetSound(const std::string& path);

    void AddTimedSound(std::string name, float delay, float duration);
    /// Advances the timed sounds by one frame of that many seconds.
    void Update(float seconds);
    /// Posts a stop for every queued timed sound; the queue keeps them.
    void StopTimedSounds();
    /// Forgets the timed entries of that sound, so they can no longer start or stop it later.
    void DropTimedSounds(const std::string& name);

    const std::vector<TimedSound>& TimedSounds() const { return timedSounds_; }
    const std::string& ContentFolder() const { return contentFolder_; }
    const std::string& SoundFolder() const { return soundFolder_; }
    /// Whether the sound device exists yet.
    bool HasDevice() const { return device_ != nullptr; }

private:
    static std::string WithSeparator(std::string folder);
    static void PostSoundControl(const std::string& name, int mode);

    std::map<std::string, SoundStream*> sounds_;
    HWND window_ = 0;
    std::string contentFolder_;
    std::string soundFolder_;
    std::vector<TimedSound> timedSounds_;
    SoundDevice* device_ = nullptr;
    bool deviceDue_ = false;
};

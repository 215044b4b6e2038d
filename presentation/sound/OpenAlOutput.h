#pragma once

struct ALCdevice_struct;
struct ALCcontext_struct;

/// The default OpenAL playback device with one context, current for the whole process. The program has one;
/// should a second one live for a while (tests), the context it replaced is current again when it goes.
///
/// While nothing sounds the output can be paused: the device's mixer then stops and wakes nobody, which
/// matters for a program that stays silent most of the day.
class OpenAlOutput
{
public:
    /// Throws SoundError when no playback device can be opened (no sound server, no driver).
    OpenAlOutput();
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    /// Stops the mixer (or, where the device cannot pause, suspends the context). Sources keep their state.
    void Pause();
    /// Starts the mixer again; call before a source is played.
    void Resume();
    bool IsPaused() const { return paused_; }

private:
    using DeviceCall = void (*)(ALCdevice_struct*);

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    ALCcontext_struct* previous_ = nullptr;
    DeviceCall pauseDevice_ = nullptr;
    DeviceCall resumeDevice_ = nullptr;
    bool paused_ = false;
};

/*
 * Opens the default OpenAL device, makes one context on it current and remembers the context it
 * replaced so the destructor can put that one back. Pause and Resume use the device pause calls
 * when the ALC_SOFT_pause_device extension is present, and otherwise suspend and process the
 * context. paused_ makes a repeated Pause or Resume do nothing.
 */
#include "presentation/sound/OpenAlOutput.h"

#include "presentation/sound/SoundError.h"

#include <AL/alc.h>

OpenAlOutput::OpenAlOutput()
{
    device_ = alcOpenDevice(nullptr);
    if (!device_)
        throw SoundError("no audio playback device");
    // This is read before our context is made current, so it is the one the destructor restores.
    previous_ = alcGetCurrentContext();
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_))
    {
        if (context_)
            alcDestroyContext(context_);
        alcCloseDevice(device_);
        throw SoundError("cannot set up an audio context");
    }
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device"))
    {
        // Pause and Resume use these two pointers only when both were found.
        pauseDevice_ = reinterpret_cast<DeviceCall>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
        resumeDevice_ = reinterpret_cast<DeviceCall>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    }
}

OpenAlOutput::~OpenAlOutput()
{
    Resume(); // a paused device is closed like a running one
    // The previous context is restored only while ours is still current, so an output made later
    // keeps its own context.
    if (alcGetCurrentContext() == context_)
        alcMakeContextCurrent(previous_);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlOutput::Pause()
{
    if (paused_)
        return;
    if (pauseDevice_ && resumeDevice_)
        pauseDevice_(device_);
    else
        alcSuspendContext(context_);
    paused_ = true;
}

void OpenAlOutput::Resume()
{
    if (!paused_)
        return;
    if (pauseDevice_ && resumeDevice_)
        resumeDevice_(device_);
    else
        alcProcessContext(context_);
    paused_ = false;
}

#include "presentation/sound/OpenAlOutput.h"

#include "presentation/sound/SoundError.h"

#include <AL/alc.h>

OpenAlOutput::OpenAlOutput()
{
    device_ = alcOpenDevice(nullptr);
    if (!device_)
        throw SoundError("no audio playback device");
    previous_ = alcGetCurrentContext();
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_))
    {
        if (context_)
            alcDestroyContext(context_);
        alcCloseDevice(device_);
        throw SoundError("cannot set up an audio context");
    }
}

OpenAlOutput::~OpenAlOutput()
{
    if (alcGetCurrentContext() == context_)
        alcMakeContextCurrent(previous_);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

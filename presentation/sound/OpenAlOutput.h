#pragma once

struct ALCdevice_struct;
struct ALCcontext_struct;

/// The default OpenAL playback device with one context, current for the whole process. The program has one;
/// should a second one live for a while (tests), the context it replaced is current again when it goes.
class OpenAlOutput
{
public:
    /// Throws SoundError when no playback device can be opened (no sound server, no driver).
    OpenAlOutput();
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

private:
    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    ALCcontext_struct* previous_ = nullptr;
};

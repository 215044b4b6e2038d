#pragma once
#include <string>

/// The pet's state machine and its scripts as the frame loop and the close sequence use them.
class IFramePet
{
public:
    virtual ~IFramePet() = default;
    /// Posts EvTick with the frame time in seconds.
    virtual void Tick(float dt) = 0;
    /// True when no scripted sequence is playing.
    virtual bool IsSequenceFinished() = 0;
    /// Calls a Lua function without a pet argument.
    virtual void CallScript(const std::string& function) = 0;
};

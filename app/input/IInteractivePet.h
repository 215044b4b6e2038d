#pragma once
#include <string>

/// The pet's behaviour as the interactive handler drives it.
class IInteractivePet
{
public:
    virtual ~IInteractivePet() = default;
    /// Calls a global script function with nil as its argument; a failure is logged by the script host.
    virtual void CallScript(const std::string& function) = 0;
    /// Ends the state machine, clears the sequence, reruns every script and the transition odds, and starts
    /// the state machine again in free mode.
    virtual void ReloadBehaviour() = 0;
};

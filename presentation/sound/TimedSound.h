#pragma once
#include <string>

/// A sound queued to start after a delay and then play once or loop for a while.
struct TimedSound
{
    /// Seconds still to wait before the sound starts.
    float delay = 0.0f;
    /// Seconds the sound loops once started; negative plays it once.
    float duration = 0.0f;
    /// 0 waiting, 1 looping.
    int state = 0;
    /// The name as the message carried it, not resolved.
    std::string name;
};

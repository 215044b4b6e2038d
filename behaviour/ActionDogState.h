#pragma once
#include <string>

/// A sequence step for scripts: play the state StateName for Duration seconds or Times cycles.
struct ActionDogState
{
    ActionDogState() = default;
    ActionDogState(const std::string& stateName, float duration, int times)
        : StateName(stateName), Duration(duration), Times(times)
    {
    }

    std::string StateName;
    float Duration = 0.0f;
    int Times = 0;
};

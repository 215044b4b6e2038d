#pragma once
#include <stdexcept>
#include <string>

/// A sound file that cannot be opened or decoded, or an audio output that cannot be set up.
class SoundError : public std::runtime_error
{
public:
    explicit SoundError(const std::string& what) : std::runtime_error(what) {}
};

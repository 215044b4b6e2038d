#pragma once
#include <string>

/// The rule for sound names and paths that come from scripts, messages and the network: a relative name
/// that stays below its folder. Absolute names, drive prefixes, backslashes and '..' segments are refused.
class SoundPath
{
public:
    static bool IsSafe(const std::string& path);
};

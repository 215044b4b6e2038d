#pragma once
#include <string>

struct PrettyDog;

/// Blends the pet to the animation through its blender with the animation's effects: transition 4,
/// the action's "blend" time (0.5 s without one), the loop flag and the sound duration.
void BlendAnimation(PrettyDog& dog, const std::string& animation, bool loop, float soundDuration);

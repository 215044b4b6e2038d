/*
 * Reads the action's blend time from the pet's action graph and passes it to the blender with the
 * hold-source transition, the loop flag and the sound duration. Without a graph, or when the
 * action has no properties, the time stays at half a second.
 */
#include "behaviour/BlendAnimation.h"

#include "behaviour/GraphAction.h"
#include "behaviour/PrettyDog.h"
#include "presentation/CAnimationBlenderWithEffects.h"

#include <cstdlib>

namespace
{
constexpr float kDefaultBlendTime = 0.5f;

float BlendTime(const PrettyDog& dog, const std::string& animation)
{
    float seconds = kDefaultBlendTime;
    GraphAction::PropertyLists properties;
    if (dog.Graph() == nullptr || !dog.Graph()->GetActionProperties(animation, properties))
        return seconds;
    // Every "blend" list is read, so the last one wins; atof yields 0 for a value that is not a
    // number.
    for (const auto& list : properties)
    {
        // A "blend" list without its value keeps the time it had.
        if (list.size() >= 2 && list[0] == "blend")
            seconds = static_cast<float>(std::atof(list[1].c_str()));
    }
    return seconds;
}
} // namespace

void BlendAnimation(PrettyDog& dog, const std::string& animation, bool loop, float soundDuration)
{
    dog.Blender().BlendWithEffects(animation, CAnimationBlender::BlendHoldSource, BlendTime(dog, animation), loop,
                                   soundDuration, false);
}

/*
 * Fires the sound and link effects that an animation's property lists name, then blends through
 * the base class. Whether the effects fire depends only on the lookup, not on whether the blend
 * happens.
 */
#include "presentation/CAnimationBlenderWithEffects.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <loki/Singleton.h>

CAnimationBlenderWithEffects& CAnimationBlenderWithEffects::Instance()
{
    return Loki::SingletonHolder<CAnimationBlenderWithEffects>::Instance();
}

bool CAnimationBlenderWithEffects::BlendWithEffects(const std::string& animation, int transition, float duration,
                                                    bool loop, float soundDuration, bool replayEnded)
{
    FireEffects(animation, soundDuration);
    return Blend(animation, transition, duration, loop, replayEnded);
}

void CAnimationBlenderWithEffects::FireEffects(const std::string& animation, float soundDuration) const
{
    std::vector<PropertyList> properties;
    // No lookup, or a lookup that reports no properties, fires nothing.
    if (!lookup_ || !lookup_(animation, properties))
        return;
    CMessageSystem& bus = CMessageSystem::Instance();
    for (const PropertyList& property : properties)
    {
        // A property needs a key and at least one value. Only the first value is used, and keys
        // other than the two below are ignored.
        if (property.size() < 2)
            continue;
        if (property[0] == "sound")
            bus.Post(Msg::TimedSound, "%s%f%f", property[1].c_str(), 0.0, static_cast<double>(soundDuration));
        else if (property[0] == "protocal")
            // The help handler opens it through the user's URL opener on the render thread.
            bus.Post(Msg::CommandLine, "%s", property[1].c_str());
    }
}

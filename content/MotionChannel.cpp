/*
 * Evaluates one channel at animation fraction u by the formula of its kind, and joins channel
 * lists by appending. Wave and Ramp read u directly, while Bump, Hold and Shake first map u to v
 * across [from, to].
 */
#include "content/MotionChannel.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace motion
{
namespace
{
float SmoothStep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

float Evaluate(const Channel& c, float u)
{
    const float span = c.to - c.from;
    // An empty or reversed span makes v 0, which zeroes Bump, Shake and Hold. With K's span of -1
    // to 2, u from 0 to 1 gives v from 1/3 to 2/3, beyond both quarter-long eases, so the value
    // stays at amp.
    const float v = span > 0 ? (u - c.from) / span : 0;
    switch (c.kind)
    {
    case Kind::Wave:
        return c.amp * std::sin(Ogre::Math::TWO_PI * (c.freq * u + c.phase));
    case Kind::Bump:
        return (v <= 0 || v >= 1) ? 0 : c.amp * std::pow(std::sin(Ogre::Math::PI * v), 2.0f);
    case Kind::Hold:
        // SmoothStep's clamp makes both edges zero, so no range test is needed. For example, v =
        // 0.125 gives SmoothStep(0.5) * SmoothStep(3.5 clamped to 1) = 0.5 * 1, which is half of
        // amp.
        return c.amp * SmoothStep(v / 0.25f) * SmoothStep((1 - v) / 0.25f);
    case Kind::Shake:
        return (v <= 0 || v >= 1)
                   ? 0
                   : c.amp * std::sin(Ogre::Math::TWO_PI * c.freq * (u - c.from)) * std::sin(Ogre::Math::PI * v);
    case Kind::Ramp:
        return c.amp * u;
    }
    return 0;
}

Channels operator+(Channels a, const Channels& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace motion

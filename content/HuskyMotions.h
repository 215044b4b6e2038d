#pragma once

#include <OgreSkeleton.h>

#include <string>
#include <vector>

// The husky's animations, keyed from a table of postures (stand, sit, grovel, supine) and of
// motions layered on them: waves for cycles, bumps and holds for one-off gestures, ramps for
// turns, and pose-to-pose blends for the "t_" transitions between postures.
class HuskyMotions
{
public:
    // Creates every animation in the skeleton, sampled at a fixed key rate.
    static void Build(Ogre::Skeleton& skeleton);
    // The names of every animation Build creates, in table order.
    static std::vector<std::string> Names();
    // The posture an animation starts from: "stand", "sit", "grovel" or "supine".
    static std::string PostureOf(const std::string& animation);
};

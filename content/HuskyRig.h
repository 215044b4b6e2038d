#pragma once

#include <OgreSkeleton.h>
#include <OgreVector.h>

#include <string>
#include <vector>

// The husky's quadruped skeleton: bone names, parents and binding positions in model space.
// The model faces -Z with +Y up; the dog's left side is -X. Every bone's binding orientation
// is the identity, so an animation's rotation about X pitches, about Y yaws and about Z rolls.
class HuskyRig
{
public:
    struct BoneDef
    {
        const char* name;
        const char* parent; // nullptr for the root
        Ogre::Vector3 position;
    };

    static const std::vector<BoneDef>& Bones();
    // Index of a bone (its handle in the skeleton); throws std::out_of_range for an unknown name.
    static unsigned short Index(const std::string& name);
    static Ogre::Vector3 Position(const std::string& name);
    // The end of the bone's segment: its first child's position, or its own for a leaf.
    static Ogre::Vector3 SegmentEnd(const std::string& name);
    // The bone of the other side: "Bip02 L Hand" <-> "Bip02 R Hand", left ear <-> right ear.
    static std::string Mirror(const std::string& name);

    // Creates the bones of a manual skeleton resource.
    static void BuildBones(Ogre::Skeleton& skeleton);
};

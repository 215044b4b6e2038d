#pragma once

#include <OgreMesh.h>

#include <string>
#include <vector>

// The pet's props: its soft shadow, its food bowl and the invisible body-part meshes that the
// picker hangs on the husky's bones.
class PropMeshes
{
public:
    struct PickPart
    {
        const char* mesh;
        const char* bone;
        Ogre::Vector3 centre; // in model space, binding pose
        Ogre::Vector3 half;   // half extents of the box
    };

    static const std::vector<PickPart>& PickParts();

    static void BuildShadow(Ogre::Mesh& mesh);
    static void BuildBowl(Ogre::Mesh& mesh);
    // The box of one body part, in the space of its bone (bones bind with identity orientation).
    static void BuildPickPart(Ogre::Mesh& mesh, const PickPart& part);
};

#pragma once

#include <OgreMesh.h>

#include <string>
#include <vector>

// The pet's props: its soft shadow, its food bowl, the care props (food, water, shower head,
// excrement) and the invisible body-part meshes that the picker hangs on the husky's bones.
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

    // One surface of revolution of a care prop. Lumps push vertices in and out at random (a
    // fixed hash, so every run writes the same mesh); the speckle colour is dotted over the base.
    struct CarePiece
    {
        std::vector<Ogre::Vector2> profile; // (radius, height) from bottom to top
        int sides;
        Ogre::ColourValue colour;
        Ogre::ColourValue speckle;
        float lumps;
    };

    struct CareProp
    {
        const char* mesh;
        std::vector<CarePiece> pieces;
    };

    static const std::vector<PickPart>& PickParts();
    static const std::vector<CareProp>& CareProps();
    // The items the husky can wear, each modelled on its bone: the hat sits on the head.
    static const std::vector<CareProp>& WornItems();

    static void BuildShadow(Ogre::Mesh& mesh);
    static void BuildBowl(Ogre::Mesh& mesh);
    static void BuildCareProp(Ogre::Mesh& mesh, const CareProp& prop, const Ogre::Vector3& at = Ogre::Vector3::ZERO);
    // The box of one body part, in the space of its bone (bones bind with identity orientation).
    static void BuildPickPart(Ogre::Mesh& mesh, const PickPart& part);
};

#pragma once

#include <OgreMesh.h>

#include <string>

// The toys' bodies: a ball, a flying disk and a cube (the physics scene scales their nodes by the toy's
// "BallScale"), and the toys' and the play-area walls' materials. The ball and the disk are carried in the pet's
// mouth, where they are shown in the husky's model space, so they are modelled at the size they have there.
class ToyMeshes
{
public:
    /// The ball's radius in the world: its collision radius, and how large it looks thrown and carried.
    static constexpr float kBallRadius = 0.15f;
    static void BuildBall(Ogre::Mesh& mesh); // radius kBallRadius / kHuskySceneScale
    /// The disk's radius in the world, thrown and carried (its collision box is twice as wide).
    static constexpr float kDiskRadius = 0.2f;
    static void BuildDisk(Ogre::Mesh& mesh); // radius kDiskRadius / kHuskySceneScale, 0.12 of it thick
    static void BuildCube(Ogre::Mesh& mesh); // edge 1
    static void BuildCar(Ogre::Mesh& mesh);  // 0.5 long, its front toward -x, wheels on y = 0
    // Writes toys.material into the folder.
    static void WriteMaterials(const std::string& folder);
};

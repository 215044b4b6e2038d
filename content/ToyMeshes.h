#pragma once

#include <OgreMesh.h>

#include <string>

// The toys' bodies: a ball, a flying disk and a cube (the physics scene scales their nodes by the toy's
// "BallScale"), and the toys' and the play-area walls' materials. The ball is carried in the pet's mouth, where
// it is shown in the husky's model space, so it is modelled at the size it has there.
class ToyMeshes
{
public:
    /// The ball's radius in the world: its collision radius, and how large it looks thrown and carried.
    static constexpr float kBallRadius = 0.15f;
    static void BuildBall(Ogre::Mesh& mesh); // radius kBallRadius / kHuskySceneScale
    static void BuildDisk(Ogre::Mesh& mesh); // radius 1, 0.12 thick
    static void BuildCube(Ogre::Mesh& mesh); // edge 1
    static void BuildCar(Ogre::Mesh& mesh);  // 0.5 long, its front toward -x, wheels on y = 0
    // Writes toys.material into the folder.
    static void WriteMaterials(const std::string& folder);
};

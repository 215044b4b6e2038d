#pragma once

#include <OgreMesh.h>

#include <string>

// The toys' bodies: a ball, a flying disk and a cube, modelled at unit size (the physics scene scales their
// nodes by the toy's "BallScale"), and the toys' and the play-area walls' materials.
class ToyMeshes
{
public:
    static void BuildBall(Ogre::Mesh& mesh); // radius 1
    static void BuildDisk(Ogre::Mesh& mesh); // radius 1, 0.12 thick
    static void BuildCube(Ogre::Mesh& mesh); // edge 1
    static void BuildCar(Ogre::Mesh& mesh);  // 0.5 long, its front toward -x, wheels on y = 0
    // Writes toys.material into the folder.
    static void WriteMaterials(const std::string& folder);
};

#pragma once

#include <OgreMesh.h>

#include <string>

// The rope's and the soap bubble's content: the rope node (a sphere of radius 1 that the rope stretches
// into a capsule), the knob at the rope's held end ("football.mesh", modelled at unit size) and the
// selection marker ("baseball.mesh", modelled at the size it is shown: the rope's node radius); the bubble's
// OBJ mesh and bitmap; and the rope's and the bubble's materials.
class RopeBubbleContent
{
public:
    static void BuildRopeNode(Ogre::Mesh& mesh);
    static void BuildFootball(Ogre::Mesh& mesh);
    /// The marker's radius: the rope shows it unscaled round the node the user holds.
    static constexpr float kBaseballRadius = 0.06f;
    static void BuildBaseball(Ogre::Mesh& mesh);
    // bubble.obj: a sphere of radius 20 with texture coordinates, its seam points repeated as OBJ files do.
    static void WriteBubbleObj(const std::string& folder);
    // bubble.bmp: a small 24-bit picture of the bubble's sheen.
    static void WriteBubbleBmp(const std::string& folder);
    // bubble_sheen.png: the film's sheen by facing (a sphere map): clear in the middle, coloured toward the
    // rim, with the light's highlight.
    static void WriteBubbleSheen(const std::string& folder);
    // rope.material: "Rope1", "Rope2" and the transparent bubble "NVidia" (drawn with the sheen).
    static void WriteMaterials(const std::string& folder);
};

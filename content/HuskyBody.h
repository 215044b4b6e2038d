#pragma once

#include "content/GeometryBuilder.h"

#include <OgreMesh.h>

// The husky's skinned body, built from a table of shapes: each shape is a tube or an ellipsoid,
// skinned smoothly to a few bones and coloured by a coat rule (grey back, white belly, legs and
// face mask). The coat goes into the submesh "dog_hsq", whose material picks the coat colours;
// eyes and nose go into "dog_hsq_face".
class HuskyBody
{
public:
    // Fills the mesh's submeshes and bone assignments; the mesh keeps the skeleton name.
    static void Build(Ogre::Mesh& mesh, const std::string& skeletonName);

    // Light baked into the vertex colours, since the pet's scene has only white ambient light.
    static float Shade(const Ogre::Vector3& normal);
};

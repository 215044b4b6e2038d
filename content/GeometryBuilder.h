#pragma once

#include <OgreColourValue.h>
#include <OgreMesh.h>
#include <OgreVector.h>

#include <string>
#include <utility>
#include <vector>

// Collects low-poly geometry built from elliptical rings and writes it into a submesh with
// position, normal, colour and one texture coordinate per vertex, plus optional bone weights.
class GeometryBuilder
{
public:
    struct Vertex
    {
        Ogre::Vector3 pos;
        Ogre::Vector3 normal;
        Ogre::Vector2 uv;
        Ogre::ColourValue colour = Ogre::ColourValue::White;
        std::vector<std::pair<unsigned short, float>> weights; // bone index, weight
    };

    // One cross-section: an ellipse around centre, rx along the model's X axis, ry across.
    struct Ring
    {
        Ogre::Vector3 centre;
        float rx;
        float ry;
    };

    // A closed tube through the rings; rings with a radius near 0 become single pole vertices.
    // Returns the range [first, last) of the vertices it added.
    std::pair<size_t, size_t> AddTube(const std::vector<Ring>& rings, int sides);

    // A surface of revolution about +Y through the (radius, height) profile, open at both ends.
    std::pair<size_t, size_t> AddLathe(const std::vector<Ogre::Vector2>& profile, int sides, const Ogre::Vector3& at);

    // An axis-aligned box.
    std::pair<size_t, size_t> AddBox(const Ogre::Vector3& min, const Ogre::Vector3& max);

    // A flat ellipse in the XZ plane, facing +Y, fan around its centre.
    std::pair<size_t, size_t> AddDisc(const Ogre::Vector3& centre, float rx, float rz, int sides);

    // Smooth Catmull-Rom rings through control rings, `steps` rings per segment.
    static std::vector<Ring> Smooth(const std::vector<Ring>& controls, int steps);
    // Rings of an ellipsoid along Z.
    static std::vector<Ring> Ellipsoid(const Ogre::Vector3& centre, const Ogre::Vector3& radii, int stacks);

    std::vector<Vertex>& Vertices() { return mVertices; }
    const std::vector<Vertex>& Vertices() const { return mVertices; }
    const std::vector<unsigned int>& Indices() const { return mIndices; }
    Ogre::AxisAlignedBox Bounds() const;

    // Writes the collected geometry as a new submesh of the mesh (16-bit indices when they fit).
    void WriteSubMesh(Ogre::Mesh& mesh, const std::string& name, const std::string& material) const;

    // Writes the submesh and gives the mesh the geometry's bounds, widened by margin on every side
    // for meshes whose animations move parts beyond the binding pose.
    void Finish(Ogre::Mesh& mesh, const std::string& name, const std::string& material, float margin = 0) const;

private:
    void AddTriangle(unsigned int a, unsigned int b, unsigned int c);
    void SmoothNormals(size_t first, size_t firstIndex);

    std::vector<Vertex> mVertices;
    std::vector<unsigned int> mIndices;
};

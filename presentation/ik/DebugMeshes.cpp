/*
 * Makes the marker meshes and flat-colour materials in memory when nothing already provides them.
 * Sphere and Arm fill a Geometry with interleaved position/normal floats and 16-bit indices.
 * AddSubMesh uploads each Geometry into its own submesh, and MakeMesh assembles a manual mesh with
 * fixed cube bounds. Ensure checks for every material and mesh before making it, so repeated calls
 * make nothing twice.
 */
#include "presentation/ik/DebugMeshes.h"

#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSubMesh.h>
#include <OGRE/OgreTechnique.h>

#include <cmath>
#include <vector>

namespace Ossel
{
namespace
{
struct Geometry
{
    // Six floats per vertex, matching the 24-byte stride and the normal at byte offset 12 that
    // AddSubMesh declares.
    std::vector<float> vertices; // position, normal
    std::vector<Ogre::uint16> indices;

    void Add(const Ogre::Vector3& p, const Ogre::Vector3& n)
    {
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    Ogre::uint16 Count() const { return static_cast<Ogre::uint16>(vertices.size() / 6); }
};

Geometry Sphere(float radius)
{
    constexpr int rings = 8, segments = 12;
    Geometry g;
    // A grid of rings+1 by segments+1 vertices: the last column repeats the first column's
    // positions, so the index loop below needs no wrap-around.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = Ogre::Math::PI * r / rings, theta = Ogre::Math::TWO_PI * s / segments;
            const Ogre::Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            g.Add(n * radius, n);
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            // The row stride is segments+1 = 13. For r = 1, s = 2 this gives a = 15, a1 = 16, b =
            // 28 and b1 = 29, which make the triangles (15,16,28) and (28,16,29).
            const auto a = static_cast<Ogre::uint16>(r * (segments + 1) + s);
            const auto b = static_cast<Ogre::uint16>(a + segments + 1);
            const auto a1 = static_cast<Ogre::uint16>(a + 1), b1 = static_cast<Ogre::uint16>(b + 1);
            g.indices.insert(g.indices.end(), {a, a1, b, b, a1, b1});
        }
    return g;
}

/// A thin box from the origin along one axis.
Geometry Arm(int axis, float length, float width)
{
    Geometry g;
    Ogre::Vector3 lo(-width, -width, -width), hi(width, width, width);
    // Axis 0 with length 10 and width 0.6 gives a box from (0,-0.6,-0.6) to (10,0.6,0.6), so the
    // box starts at the origin.
    hi[axis] = length;
    lo[axis] = 0;
    for (int c = 0; c < 8; ++c)
    {
        const Ogre::Vector3 p(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
        // With only eight shared corners, each normal points from the box centre out through its
        // corner.
        g.Add(p, (p - (lo + hi) / 2).normalisedCopy());
    }
    const Ogre::uint16 faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    g.indices.assign(std::begin(faces), std::end(faces));
    return g;
}

void AddSubMesh(Ogre::Mesh& mesh, const Geometry& g, const std::string& material)
{
    Ogre::SubMesh* sub = mesh.createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = g.Count();
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    sub->vertexData->vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    auto& buffers = Ogre::HardwareBufferManager::getSingleton();
    // Sized as 24 bytes times the vertex count, so writeData copies the whole vertex vector.
    auto vbuf = buffers.createVertexBuffer(24, g.Count(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    vbuf->writeData(0, vbuf->getSizeInBytes(), g.vertices.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vbuf);
    auto ibuf = buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, g.indices.size(),
                                          Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    ibuf->writeData(0, ibuf->getSizeInBytes(), g.indices.data(), true);
    sub->indexData->indexBuffer = ibuf;
    sub->indexData->indexCount = g.indices.size();
    sub->setMaterialName(material);
}

void ColourMaterial(const std::string& name, const Ogre::ColourValue& colour)
{
    auto& materials = Ogre::MaterialManager::getSingleton();
    // An existing material is left as it is, even when this call asks for another colour.
    if (materials.resourceExists(name, Ogre::RGN_DEFAULT))
        return;
    Ogre::MaterialPtr m = materials.create(name, Ogre::RGN_DEFAULT);
    Ogre::Pass* pass = m->getTechnique(0)->getPass(0);
    pass->setAmbient(colour);
    pass->setDiffuse(colour);
    pass->setSelfIllumination(colour);
}

bool Provided(const std::string& mesh)
{
    // True for a mesh that is already created, or for a file of that name in any resource group.
    return Ogre::MeshManager::getSingleton().resourceExists(mesh, Ogre::RGN_DEFAULT) ||
           Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh);
}

void MakeMesh(const std::string& name, const std::vector<std::pair<Geometry, std::string>>& parts, float extent)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT);
    for (const auto& [geometry, material] : parts)
        AddSubMesh(*mesh, geometry, material);
    // The bounds are not measured from the geometry: the axes arms reach 10 and the spheres 100,
    // and each matches the extent passed in.
    mesh->_setBounds(Ogre::AxisAlignedBox(-extent, -extent, -extent, extent, extent, extent));
    // 1.8 times the extent covers the cube's half-diagonal, which is about 1.732 times the extent.
    mesh->_setBoundingSphereRadius(extent * 1.8f);
    mesh->load();
}
} // namespace

void DebugMeshes::Ensure()
{
    ColourMaterial("Ossel/Marker", Ogre::ColourValue(0.9f, 0.9f, 0.9f));
    for (const char* sphere : {"sphere.mesh", "sphere.2m.mesh"})
        if (!Provided(sphere))
            MakeMesh(sphere, {{Sphere(100.f), "Ossel/Marker"}}, 100.f);
    if (!Provided("axes.mesh"))
    {
        const char* names[3] = {"Ossel/AxisX", "Ossel/AxisY", "Ossel/AxisZ"};
        std::vector<std::pair<Geometry, std::string>> arms;
        for (int axis = 0; axis < 3; ++axis)
        {
            Ogre::ColourValue colour(0, 0, 0);
            // Gives red for x, green for y and blue for z.
            colour[axis] = 1.f;
            ColourMaterial(names[axis], colour);
            arms.emplace_back(Arm(axis, 10.f, 0.6f), names[axis]);
        }
        MakeMesh("axes.mesh", arms, 10.f);
    }
}
} // namespace Ossel

/*
 * Loads an OBJ file through OBJ into a BuildMesh, then copies its positions, optional texture
 * coordinates and indices into the public vectors and derives both counts from their sizes, three
 * floats or indices per item.
 */
#include "physics/WavefrontObj.h"

#include "physics/BuildMesh.h"
#include "physics/OBJ.h"

int WavefrontObj::LoadObj(const char* path, bool textured)
{
    indices.clear();
    vertices.clear();
    texCoords.clear();
    vertexCount = 0;
    triangleCount = 0;
    BuildMesh mesh;
    OBJ obj;
    obj.LoadMesh(path, &mesh, textured);
    // An empty mesh returns 0 with every vector and count already cleared above.
    if (mesh.GetVertices().empty())
        return 0;
    vertices = mesh.GetVertices();
    vertexCount = static_cast<std::uint32_t>(vertices.size() / 3);
    if (textured)
        texCoords = mesh.GetTexCoords();
    indices = mesh.GetIndices();
    triangleCount = static_cast<std::uint32_t>(indices.size() / 3);
    return static_cast<int>(triangleCount);
}

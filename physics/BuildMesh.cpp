/*
 * Turns each triangle into three indices, reusing an earlier vertex when its position, and its
 * texture coordinates for textured triangles, compare exactly equal; the search is linear over
 * every vertex stored so far.
 */
#include "physics/BuildMesh.h"

void BuildMesh::NodeTriangle(const ObjVertex* v1, const ObjVertex* v2, const ObjVertex* v3, bool textured)
{
    // Untextured triangles pass nullptr, so only the position is compared and no texture
    // coordinates are stored.
    for (const ObjVertex* v : {v1, v2, v3})
        indices_.push_back(GetIndex(v->position, textured ? v->texCoord : nullptr));
}

std::uint32_t BuildMesh::GetIndex(const float* position, const float* texCoord)
{
    const std::size_t count = vertices_.size() / 3;
    for (std::size_t i = 0; i < count; ++i)
    {
        const float* p = &vertices_[i * 3];
        if (p[0] != position[0] || p[1] != position[1] || p[2] != position[2])
            continue;
        // A textured lookup skips any vertex whose index lies past the end of texCoords_.
        if (texCoord && (texCoords_.size() < (i + 1) * 2 || texCoords_[i * 2] != texCoord[0] ||
                         texCoords_[i * 2 + 1] != texCoord[1]))
            continue;
        return static_cast<std::uint32_t>(i);
    }
    vertices_.insert(vertices_.end(), position, position + 3);
    if (texCoord)
        texCoords_.insert(texCoords_.end(), texCoord, texCoord + 2);
    // count, the vertex count before the insert, is the new vertex's index.
    return static_cast<std::uint32_t>(count);
}

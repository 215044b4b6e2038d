#include "physics/BuildMesh.h"

void BuildMesh::NodeTriangle(const ObjVertex* v1, const ObjVertex* v2, const ObjVertex* v3, bool textured)
{
    for (const ObjVertex* v : {v1, v2, v3})
        indices.push_back(GetIndex(v->position, textured ? v->texCoord : nullptr));
}

std::uint32_t BuildMesh::GetIndex(const float* position, const float* texCoord)
{
    const std::size_t count = vertices.size() / 3;
    for (std::size_t i = 0; i < count; ++i)
    {
        const float* p = &vertices[i * 3];
        if (p[0] != position[0] || p[1] != position[1] || p[2] != position[2])
            continue;
        if (texCoord &&
            (texCoords.size() < (i + 1) * 2 || texCoords[i * 2] != texCoord[0] || texCoords[i * 2 + 1] != texCoord[1]))
            continue;
        return static_cast<std::uint32_t>(i);
    }
    vertices.insert(vertices.end(), position, position + 3);
    if (texCoord)
        texCoords.insert(texCoords.end(), texCoord, texCoord + 2);
    return static_cast<std::uint32_t>(count);
}

#pragma once
#include "physics/GeometryInterface.h"

#include <cstdint>
#include <vector>

/// Collects OBJ triangles as an indexed list without duplicate vertices (equal position, and equal texture
/// coordinates when textured). Normals are not kept.
class BuildMesh : public GeometryInterface
{
public:
    void NodeTriangle(const ObjVertex* v1, const ObjVertex* v2, const ObjVertex* v3, bool textured) override;
    /// The first vertex with exactly these values, else a new one.
    std::uint32_t GetIndex(const float* position, const float* texCoord);

    const std::vector<float>& GetVertices() const { return vertices_; }
    const std::vector<float>& GetTexCoords() const { return texCoords_; }
    const std::vector<std::uint32_t>& GetIndices() const { return indices_; }

private:
    std::vector<float> vertices_;
    std::vector<float> texCoords_;
    std::vector<std::uint32_t> indices_;
};

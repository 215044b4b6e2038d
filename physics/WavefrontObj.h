#pragma once
#include <cstdint>
#include <vector>

/// A triangle mesh loaded from an OBJ file: positions (and texture coordinates) per distinct vertex and
/// three indices per triangle.
class WavefrontObj
{
public:
    /// The number of triangles; 0 when the file gave none.
    int LoadObj(const char* path, bool textured);

    std::uint32_t vertexCount = 0;
    std::uint32_t triangleCount = 0;
    std::vector<std::uint32_t> indices;
    std::vector<float> vertices;
    std::vector<float> texCoords;
};

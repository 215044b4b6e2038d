#pragma once
#include <cstdint>
#include <vector>

/// A triangle mesh for a cloth: three floats per point, two per texture coordinate (or none), three
/// indices per triangle.
struct ClothMesh
{
    std::vector<float> points;
    std::vector<float> texCoords;
    std::vector<std::uint32_t> triangles;

    std::size_t VertexCount() const { return points.size() / 3; }
    std::size_t TriangleCount() const { return triangles.size() / 3; }
};

/// Joins the points of a mesh that lie within a distance of each other. An OBJ file repeats a point for
/// every texture seam, and a pressure body must be closed: without this its seams would open and the air
/// would leave. The first point of a group keeps its texture coordinate; triangles that lose a corner to
/// the join are dropped, and so are triangles that name a point the mesh does not have.
class ClothWeld
{
public:
    static ClothMesh Weld(const ClothMesh& mesh, float distance);
};

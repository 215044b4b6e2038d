/*
 * Welds close points with a spatial hash: each input point is looked up in its own cell and the 26
 * around it among the output points kept so far, and either maps to the first partner found or
 * becomes a new output point. A remap table from input to output indices then rewrites the
 * triangles.
 */
#include "physics/cloth/ClothWeld.h"

#include <cmath>
#include <map>
#include <tuple>

namespace
{
using Cell = std::tuple<long long, long long, long long>;

Cell CellOf(const float* p, float size)
{
    return Cell(static_cast<long long>(std::floor(p[0] / size)), static_cast<long long>(std::floor(p[1] / size)),
                static_cast<long long>(std::floor(p[2] / size)));
}

float Distance2(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

ClothMesh ClothWeld::Weld(const ClothMesh& mesh, float distance)
{
    ClothMesh out;
    const std::size_t count = mesh.VertexCount();
    // Texture coordinates are carried only when there are two per point; an empty mesh never
    // counts as textured.
    const bool textured = mesh.texCoords.size() >= count * 2 && count > 0;
    // Points hashed into cells of the weld distance: a partner lies in the same or a neighbouring cell.
    const float size = distance > 0.0f ? distance : 1e-6f;
    // Each cell lists output indices, so a point is matched against kept points, not raw input;
    // with distance zero the cells are 1e-6 wide and only coincident points join.
    std::map<Cell, std::vector<std::uint32_t>> cells;
    std::vector<std::uint32_t> remap(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const float* p = &mesh.points[i * 3];
        const Cell c = CellOf(p, size);
        long long found = -1;
        // The found < 0 tests stop all three loops at the first match, so a point joins the first
        // kept point in scan order, not the nearest.
        for (long long dx = -1; dx <= 1 && found < 0; ++dx)
            for (long long dy = -1; dy <= 1 && found < 0; ++dy)
                for (long long dz = -1; dz <= 1 && found < 0; ++dz)
                {
                    auto it = cells.find(Cell(std::get<0>(c) + dx, std::get<1>(c) + dy, std::get<2>(c) + dz));
                    if (it == cells.end())
                        continue;
                    for (std::uint32_t k : it->second)
                        if (Distance2(&out.points[k * 3], p) <= distance * distance)
                        {
                            found = k;
                            break;
                        }
                }
        if (found >= 0)
        {
            remap[i] = static_cast<std::uint32_t>(found);
            continue;
        }
        // The new point's index is the output count before the insert, so the remap stays in step
        // with the points.
        const auto index = static_cast<std::uint32_t>(out.VertexCount());
        out.points.insert(out.points.end(), p, p + 3);
        if (textured)
            out.texCoords.insert(out.texCoords.end(), &mesh.texCoords[i * 2], &mesh.texCoords[i * 2] + 2);
        cells[c].push_back(index);
        remap[i] = index;
    }
    // Trailing indices that do not make a full triangle are ignored.
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
    {
        const std::uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        if (a >= count || b >= count || c >= count)
            continue;
        const std::uint32_t ra = remap[a], rb = remap[b], rc = remap[c];
        if (ra == rb || rb == rc || ra == rc)
            continue;
        out.triangles.insert(out.triangles.end(), {ra, rb, rc});
    }
    return out;
}

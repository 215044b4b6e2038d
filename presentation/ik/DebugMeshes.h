#pragma once

namespace Ossel
{
/// The marker meshes of the skeleton tools: "sphere.mesh" and "sphere.2m.mesh" (radius 100) and "axes.mesh"
/// (three arms of length 10: red x, green y, blue z). The content does not ship them, so they are made in
/// memory when no resource location provides them.
class DebugMeshes
{
public:
    static void Ensure();
};
} // namespace Ossel

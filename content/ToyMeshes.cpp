/*
 * Builds the toys' meshes with GeometryBuilder and bakes shading into their vertex colours, and
 * writes their material script. The ball and the disk are modelled at their world radius divided
 * by kHuskySceneScale, while the cube and the car use fixed unit-sized coordinates. Every mesh
 * uses the toy_body material from this script.
 */
#include "content/ToyMeshes.h"

#include "content/GeometryBuilder.h"
#include "content/HuskyBody.h"
#include "content/HuskyScale.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

using Ogre::ColourValue;
using Ogre::Vector2;
using Ogre::Vector3;

namespace
{
// Shading baked into the vertex colours, as for the pet's other props.
void Paint(GeometryBuilder& g, std::pair<size_t, size_t> range, ColourValue (*colour)(const Vector3&))
{
    // Colour follows the vertex position, so where two colour regions meet, the colours blend
    // across the triangles that span the border.
    for (size_t i = range.first; i < range.second; ++i)
    {
        auto& v = g.Vertices()[i];
        v.colour = colour(v.pos) * HuskyBody::Shade(v.normal);
        v.colour.a = 1;
    }
}

const char* kMaterials = R"(// The toys' bodies and the play area's walls.
material toy_body
{
    technique
    {
        pass
        {
            lighting off
        }
    }
}

// The walls that keep thrown toys in front of the pet are felt, not seen.
material PhysicsWall
{
    technique
    {
        pass
        {
            lighting off
            colour_write off
            depth_write off
            cull_hardware none
        }
    }
}
)";
} // namespace

void ToyMeshes::BuildBall(Ogre::Mesh& mesh)
{
    GeometryBuilder g;
    // Once the husky's scene scale is applied, the ball's radius is kBallRadius again.
    constexpr float radius = kBallRadius / kHuskySceneScale;
    const auto range = g.AddTube(GeometryBuilder::Ellipsoid(Vector3::ZERO, Vector3(radius), 16), 24);
    // Three bands round the ball, so that its spin shows.
    Paint(g, range,
          [](const Vector3& p)
          {
              // The yellow belt is around |z| < 0.2 r, and the blue belt around |x| < 0.2 r. Where
              // the two cross, the test order lets yellow win. Everything else is red.
              const float band = std::fabs(p.z) < 0.2f * radius ? 1.0f : (std::fabs(p.x) < 0.2f * radius ? 0.5f : 0.0f);
              return band > 0.9f ? ColourValue(0.95f, 0.85f, 0.2f)
                                 : (band > 0.4f ? ColourValue(0.2f, 0.45f, 0.9f) : ColourValue(0.9f, 0.2f, 0.15f));
          });
    g.Finish(mesh, "ball", "toy_body");
}

void ToyMeshes::BuildDisk(Ogre::Mesh& mesh)
{
    GeometryBuilder g;
    constexpr float r = kDiskRadius / kHuskySceneScale;
    // A flat lathe profile from y = -0.06 r to 0.06 r, which makes the disk 0.12 r thick. Its edge
    // narrows slightly toward the top.
    const std::vector<Vector2> profile = {{0.01f * r, -0.06f * r}, {0.9f * r, -0.06f * r}, {r, -0.02f * r},
                                          {r, 0.03f * r},          {0.92f * r, 0.06f * r}, {0.01f * r, 0.06f * r}};
    const auto range = g.AddLathe(profile, 32, Vector3::ZERO);
    Paint(g, range,
          [](const Vector3& p)
          {
              const float d = std::sqrt(p.x * p.x + p.z * p.z);
              // Vertices more than 0.85 r from the axis form the white rim, and the inner face is
              // green.
              return d > 0.85f * r ? ColourValue(0.95f, 0.95f, 0.95f) : ColourValue(0.1f, 0.7f, 0.35f);
          });
    g.Finish(mesh, "flydisk", "toy_body");
}

void ToyMeshes::BuildCube(Ogre::Mesh& mesh)
{
    GeometryBuilder g;
    const auto range = g.AddBox(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
    Paint(g, range,
          [](const Vector3& p)
          {
              // 0.49 rather than 0.5 tolerates float error in the box's top vertices.
              const bool top = p.y > 0.49f;
              return top ? ColourValue(0.95f, 0.6f, 0.1f) : ColourValue(0.55f, 0.3f, 0.75f);
          });
    g.Finish(mesh, "cube", "toy_body");
}

void ToyMeshes::BuildCar(Ogre::Mesh& mesh)
{
    GeometryBuilder g;
    const auto body = g.AddBox(Vector3(-0.25f, 0.04f, -0.12f), Vector3(0.25f, 0.14f, 0.12f));
    Paint(g, body, [](const Vector3&) { return ColourValue(0.85f, 0.1f, 0.1f); });
    // The cabin's face at x = -0.08 falls under the x < -0.07 test, so it is the pale windscreen
    // at the front, toward -x.
    const auto cabin = g.AddBox(Vector3(-0.08f, 0.14f, -0.1f), Vector3(0.15f, 0.23f, 0.1f));
    Paint(g, cabin,
          [](const Vector3& p)
          { return p.x < -0.07f ? ColourValue(0.6f, 0.8f, 0.95f) : ColourValue(0.85f, 0.1f, 0.1f); });
    // Four wheels at x = ±0.16 and z = ±0.13, from y = 0 to 0.1.
    for (const float x : {-0.16f, 0.16f})
        for (const float z : {-0.13f, 0.13f})
        {
            const auto wheel = g.AddBox(Vector3(x - 0.05f, 0.0f, z - 0.02f), Vector3(x + 0.05f, 0.1f, z + 0.02f));
            Paint(g, wheel, [](const Vector3&) { return ColourValue(0.1f, 0.1f, 0.1f); });
        }
    g.Finish(mesh, "car", "toy_body");
}

void ToyMeshes::WriteMaterials(const std::string& folder)
{
    // A stream that fails to open stays failed, so the check after writing catches it too.
    std::ofstream out(folder + "/toys.material", std::ios::binary);
    out << kMaterials;
    if (!out)
        throw std::runtime_error("cannot write " + folder + "/toys.material");
}

/*
 * Builds three round meshes, the rope node, the football knob and the baseball marker, with
 * GeometryBuilder, and bakes shading into their vertex colours. It also writes the bubble's files
 * into a folder: an OBJ sphere, a small BMP, a sheen PNG and the material script. Every text or
 * binary writer gets its stream from Open, which throws if the file cannot be created. Each writer
 * checks the stream again after writing, so a failed write also ends in std::runtime_error.
 */
#include "content/RopeBubbleContent.h"

#include "content/GeometryBuilder.h"
#include "content/HuskyBody.h"

#include <OgreImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

using Ogre::ColourValue;
using Ogre::Vector3;

namespace
{
// Each vertex in [range.first, range.second) gets its position's colour times the normal's shade,
// with alpha forced to 1. Only captureless lambdas convert to this function pointer.
void Paint(GeometryBuilder& g, std::pair<size_t, size_t> range, ColourValue (*colour)(const Vector3&))
{
    for (size_t i = range.first; i < range.second; ++i)
    {
        auto& v = g.Vertices()[i];
        v.colour = colour(v.pos) * HuskyBody::Shade(v.normal);
        v.colour.a = 1;
    }
}

// Opening in binary mode keeps the BMP's bytes exactly as written. A stream that fails to open
// throws here, before anything is written.
std::ofstream Open(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return out;
}

// Written verbatim as rope.material. The sheen texture it names is the file that WriteBubbleSheen
// saves.
const char* kMaterials = R"(// The rope's two alternating colours and the soap bubble's skin.
material Rope1
{
    technique
    {
        pass
        {
            lighting off
            texture_unit
            {
                colour_op_ex source1 src_manual src_current 0.85 0.2 0.15
            }
        }
    }
}

material Rope2
{
    technique
    {
        pass
        {
            lighting off
            texture_unit
            {
                colour_op_ex source1 src_manual src_current 0.95 0.9 0.75
            }
        }
    }
}

// The soap bubble: a thin film, drawn from both sides. The sheen picture is looked up by the surface's
// facing (a sphere map), so the film is nearly clear where it faces the viewer and shows its colours and the
// light's highlight where it curves away, as a real bubble does. The engine turns the map upside down by
// negating its second coordinate, so the picture is repeated (the default), not clamped.
material NVidia
{
    technique
    {
        pass
        {
            lighting off
            scene_blend alpha_blend
            depth_write off
            cull_hardware none
            texture_unit
            {
                texture bubble_sheen.png 2d 0
                env_map spherical
                filtering linear linear none
            }
        }
    }
}
)";
} // namespace

void RopeBubbleContent::BuildRopeNode(Ogre::Mesh& mesh)
{
    GeometryBuilder g;
    const auto range = g.AddTube(GeometryBuilder::Ellipsoid(Vector3::ZERO, Vector3(1, 1, 1), 10), 12);
    // Plain white, so only the baked shading varies across the node.
    Paint(g, range, [](const Vector3&) { return ColourValue(1, 1, 1); });
    g.Finish(mesh, "ropenode", "Rope1");
}

void RopeBubbleContent::BuildFootball(Ogre::Mesh& mesh)
{
    GeometryBuilder g;
    const auto range = g.AddTube(GeometryBuilder::Ellipsoid(Vector3::ZERO, Vector3(1, 1, 1), 12), 16);
    Paint(g, range,
          [](const Vector3& p)
          { return std::fabs(p.y) < 0.3f ? ColourValue(0.15f, 0.15f, 0.15f) : ColourValue(0.95f, 0.95f, 0.95f); });
    g.Finish(mesh, "football", "toy_body");
}

void RopeBubbleContent::BuildBaseball(Ogre::Mesh& mesh)
{
    GeometryBuilder g;
    const auto range = g.AddTube(
        GeometryBuilder::Ellipsoid(Vector3::ZERO, Vector3(kBaseballRadius, kBaseballRadius, kBaseballRadius), 12), 16);
    // White leather with a red seam winding round it.
    Paint(g, range,
          [](const Vector3& at)
          {
              const Vector3 p = at / kBaseballRadius;
              // The seam is the curve y = 0.6 sin(2 phi) on the unit sphere. At phi = 45 degrees
              // it reaches y = 0.6, and points within 0.12 of the curve are painted red.
              // kBaseballRadius is a static constexpr, so the lambda reads it without a capture.
              const float seam = p.y - 0.6f * std::sin(2.0f * std::atan2(p.z, p.x));
              return std::fabs(seam) < 0.12f ? ColourValue(0.85f, 0.1f, 0.1f) : ColourValue(0.97f, 0.95f, 0.9f);
          });
    g.Finish(mesh, "baseball", "toy_body");
}

void RopeBubbleContent::WriteBubbleObj(const std::string& folder)
{
    constexpr int kStacks = 10;
    constexpr int kSlices = 16;
    constexpr float kRadius = 20.0f;
    constexpr float kPi = 3.14159265f;
    std::ofstream out = Open(folder + "/bubble.obj");
    out << "# The soap bubble: a sphere of radius 20 (the client scales it by 0.015).\n";
    // Rows of points from pole to pole; the first column is repeated at the end with u = 1.
    for (int i = 0; i <= kStacks; ++i)
        for (int j = 0; j <= kSlices; ++j)
        {
            // theta runs from 0 at the top pole (y = 20) to pi at the bottom, and phi runs once
            // around the y axis.
            const float theta = kPi * i / kStacks;
            const float phi = 2 * kPi * j / kSlices;
            out << "v " << kRadius * std::sin(theta) * std::cos(phi) << ' ' << kRadius * std::cos(theta) << ' '
                << kRadius * std::sin(theta) * std::sin(phi) << '\n';
            // The texture coordinates are (j / 16, i / 10), so the repeated last column has u = 1
            // instead of wrapping back to 0.
            out << "vt " << static_cast<float>(j) / kSlices << ' ' << static_cast<float>(i) / kStacks << '\n';
        }
    // OBJ indices start at 1, and each row holds kSlices + 1 points.
    auto index = [](int i, int j) { return i * (kSlices + 1) + j + 1; };
    for (int i = 0; i < kStacks; ++i)
        for (int j = 0; j < kSlices; ++j)
        {
            const int a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            // On the top row a and d both sit on the pole, so a-d-c would have no area and is
            // skipped. Likewise b and c on the last row both sit on the bottom pole.
            if (i != 0)
                out << "f " << a << '/' << a << ' ' << d << '/' << d << ' ' << c << '/' << c << '\n';
            if (i != kStacks - 1)
                out << "f " << a << '/' << a << ' ' << c << '/' << c << ' ' << b << '/' << b << '\n';
        }
    if (!out)
        throw std::runtime_error("cannot write " + folder + "/bubble.obj");
}

void RopeBubbleContent::WriteBubbleBmp(const std::string& folder)
{
    constexpr std::int32_t kSide = 16;
    // 16 pixels times 3 bytes gives 48, so the rows need no padding.
    constexpr std::uint32_t kRow = kSide * 3; // already a multiple of 4
    std::ofstream out = Open(folder + "/bubble.bmp");
    // Every field is written little-endian, byte by byte.
    auto u16 = [&out](std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); };
    auto u32 = [&u16](std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    };
    // The standard BMP file header comes first, then a 40-byte info header: size, planes, bit
    // depth, no compression, image size, resolution and palette counts.
    out << "BM";
    u32(54 + kRow * kSide);
    u32(0);
    u32(54);
    u32(40);
    u32(kSide);
    u32(kSide);
    u16(1);
    u16(24);
    u32(0);
    u32(kRow * kSide);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // With a positive height the rows are stored bottom-up, and each pixel is written blue, green,
    // red.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // A pale rainbow sheen across the picture, blue, green, red.
            out.put(static_cast<char>(200 + 3 * y));
            out.put(static_cast<char>(180 + 4 * x));
            out.put(static_cast<char>(230 - 2 * (x + y)));
        }
    if (!out)
        throw std::runtime_error("cannot write " + folder + "/bubble.bmp");
}

void RopeBubbleContent::WriteBubbleSheen(const std::string& folder)
{
    constexpr int kSide = 128;
    constexpr float kPi = 3.14159265f;
    std::vector<unsigned char> rgba(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // From the disc's middle (the film faces the viewer) to its rim (the film seen edge on).
            const float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            // The film's colours: bands of hue that run round the rim, pale in the middle.
            const float band = 2 * kPi * (1.7f * d + 0.08f * std::atan2(dy, dx));
            const float sat = 0.25f + 0.55f * d * d;
            float r = 0.85f + sat * 0.5f * std::cos(band);
            float g = 0.85f + sat * 0.5f * std::cos(band - 2.1f);
            float b = 0.9f + sat * 0.5f * std::cos(band + 2.1f);
            // Alpha rises from 0.07 at the centre to 0.67 at the rim, so the face-on film stays
            // nearly clear.
            float a = 0.07f + 0.6f * d * d * d;
            // The highlight of the light above on the left, and a faint one across from it.
            const float h1 = std::hypot(dx + 0.38f, dy + 0.42f), h2 = std::hypot(dx - 0.45f, dy - 0.5f);
            // Each highlight falls linearly to zero at its radius, 0.16 for the main one and 0.12
            // for the faint one at 0.35 strength. At the main centre spot is 1, which pushes the
            // colour to white and the alpha to 0.9.
            const float spot = std::max(0.0f, 1 - h1 / 0.16f) + 0.35f * std::max(0.0f, 1 - h2 / 0.12f);
            r += spot;
            g += spot;
            b += spot;
            a = std::max(a, std::min(0.9f, spot));
            const float c[4] = {r, g, b, a};
            for (int k = 0; k < 4; ++k)
                rgba[(y * kSide + x) * 4 + k] =
                    static_cast<unsigned char>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
        }
    Ogre::Image image;
    // PF_BYTE_RGBA matches the r, g, b, a byte order filled above. The saved format follows the
    // file extension.
    image.loadDynamicImage(rgba.data(), kSide, kSide, 1, Ogre::PF_BYTE_RGBA);
    image.save(folder + "/bubble_sheen.png");
}

void RopeBubbleContent::WriteMaterials(const std::string& folder)
{
    std::ofstream out = Open(folder + "/rope.material");
    out << kMaterials;
    if (!out)
        throw std::runtime_error("cannot write " + folder + "/rope.material");
}

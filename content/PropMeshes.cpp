#include "content/PropMeshes.h"

#include "content/GeometryBuilder.h"
#include "content/HuskyBody.h"
#include "content/HuskyRig.h"

#include <cstdint>

using Ogre::ColourValue;
using Ogre::Vector2;
using Ogre::Vector3;

namespace
{
// A fixed pseudo-random value in [0, 1) per vertex and purpose.
float Hash(size_t vertex, unsigned salt)
{
    const auto h = static_cast<std::uint32_t>(vertex * 2654435761u + salt * 40503u) * 2246822519u;
    return static_cast<float>((h >> 8) & 0xffff) / 65536.0f;
}
} // namespace

const std::vector<PropMeshes::PickPart>& PropMeshes::PickParts()
{
    static const std::vector<PickPart> parts = {
        {"bizi.mesh", "Bip02 Ponytail1", Vector3(0, 0.585f, -0.845f), Vector3(0.04f, 0.04f, 0.06f)},
        {"toubu.mesh", "Bip02 Head", Vector3(0, 0.635f, -0.69f), Vector3(0.085f, 0.075f, 0.08f)},
        {"zuoer.mesh", "Bone04", Vector3(-0.058f, 0.73f, -0.66f), Vector3(0.03f, 0.06f, 0.02f)},
        {"youer.mesh", "Bone06", Vector3(0.058f, 0.73f, -0.66f), Vector3(0.03f, 0.06f, 0.02f)},
        {"shenti.mesh", "Bip02 Spine1", Vector3(0, 0.47f, -0.27f), Vector3(0.11f, 0.07f, 0.3f)},
        {"duzi.mesh", "Bip02 Spine2", Vector3(0, 0.31f, -0.4f), Vector3(0.09f, 0.05f, 0.16f)},
        {"zuojiao.mesh", "Bip02 L Hand", Vector3(-0.09f, 0.09f, -0.52f), Vector3(0.035f, 0.09f, 0.05f)},
        {"youjiao.mesh", "Bip02 R Hand", Vector3(0.09f, 0.09f, -0.52f), Vector3(0.035f, 0.09f, 0.05f)},
        {"zuohoujiao.mesh", "Bip02 L Foot", Vector3(-0.09f, 0.08f, -0.05f), Vector3(0.035f, 0.08f, 0.05f)},
        {"youhoujiao.mesh", "Bip02 R Foot", Vector3(0.09f, 0.08f, -0.05f), Vector3(0.035f, 0.08f, 0.05f)},
        {"weiba1.mesh", "Bip02 Tail", Vector3(0, 0.47f, 0.06f), Vector3(0.05f, 0.05f, 0.05f)},
        {"weiba2.mesh", "Bip02 Tail1", Vector3(0, 0.57f, 0.08f), Vector3(0.05f, 0.05f, 0.05f)},
        {"weiba3.mesh", "Bip02 Tail2", Vector3(0, 0.64f, 0.0f), Vector3(0.05f, 0.04f, 0.07f)},
        {"bozi.mesh", "Bip02 Neck", Vector3(0, 0.52f, -0.6f), Vector3(0.08f, 0.07f, 0.06f)},
    };
    return parts;
}

const std::vector<PropMeshes::CareProp>& PropMeshes::CareProps()
{
    const ColourValue steel(0.62f, 0.64f, 0.68f);
    // Each prop's node places and scales it; the geometry is offset so that it lands where it
    // belongs. Food and water hang 0.14 above the bowl's node, scaled (3.4, 1, 3.4): below their
    // origin they fill the bowl, and as their nodes sink and flatten the food heap shrinks and the
    // water level drops to the bowl's floor. The shower head (scaled 0.007) hangs above the spot
    // the shower points at; the excrement (scaled 2, 2, 2.1) sits 0.6 below its node, on the floor.
    static const std::vector<CareProp> props = {
        {"shiwu.mesh",
         {{{{0.025f, -0.13f},
            {0.0265f, -0.118f},
            {0.0255f, -0.106f},
            {0.022f, -0.096f},
            {0.017f, -0.088f},
            {0.011f, -0.082f},
            {0.005f, -0.079f},
            {0.0005f, -0.078f}},
           14,
           ColourValue(0.55f, 0.33f, 0.15f),
           ColourValue(0.36f, 0.2f, 0.08f),
           0.25f}}},
        {"shui.mesh",
         {{{{0.0275f, -0.097f}, {0.02f, -0.097f}, {0.01f, -0.097f}, {0.0005f, -0.097f}},
           20,
           ColourValue(0.25f, 0.5f, 0.85f),
           ColourValue(0.45f, 0.7f, 0.97f),
           0.0f}}},
        {"pentou.mesh",
         {{{{0.5f, 27.6f}, {6.5f, 27.6f}, {7.5f, 28.5f}, {7.0f, 31.0f}, {4.0f, 34.0f}, {1.6f, 36.0f}},
           16,
           steel,
           steel,
           0.0f},
          // The spray plate, dotted with nozzles.
          {{{6.0f, 27.5f}, {3.0f, 27.5f}, {0.5f, 27.5f}},
           16,
           ColourValue(0.36f, 0.37f, 0.41f),
           ColourValue(0.18f, 0.18f, 0.22f),
           0.0f},
          {{{1.6f, 36.0f}, {1.6f, 60.0f}, {1.2f, 61.0f}, {0.1f, 61.0f}}, 8, steel * 0.9f, steel * 0.9f, 0.0f}}},
        // The soap bar, a rounded pink cake (scaled 0.07 on its node).
        {"yuhua.mesh",
         {{{{0.0005f, -0.2f}, {0.5f, -0.2f}, {0.6f, -0.1f}, {0.6f, 0.1f}, {0.5f, 0.2f}, {0.0005f, 0.2f}},
           16,
           ColourValue(0.95f, 0.62f, 0.72f),
           ColourValue(1.0f, 0.8f, 0.86f),
           0.0f}}},
        {"dabian.mesh",
         {{{{0.0005f, -0.3f},
            {0.02f, -0.3f},
            {0.0225f, -0.294f},
            {0.02f, -0.288f},
            {0.0165f, -0.287f},
            {0.0185f, -0.281f},
            {0.016f, -0.275f},
            {0.012f, -0.274f},
            {0.0135f, -0.269f},
            {0.011f, -0.264f},
            {0.007f, -0.263f},
            {0.0065f, -0.258f},
            {0.003f, -0.255f},
            {0.0005f, -0.254f}},
           12,
           ColourValue(0.42f, 0.26f, 0.12f),
           ColourValue(0.33f, 0.19f, 0.08f),
           0.06f}}},
    };
    return props;
}

const std::vector<PropMeshes::CareProp>& PropMeshes::WornItems()
{
    const ColourValue red(0.86f, 0.1f, 0.12f), white(0.97f, 0.97f, 0.95f);
    // A red pointed cap with a white fur band and a white bobble. Its origin is the head bone's, which it
    // is worn on in its modelled pose: the band sits on the crown, between the ears.
    static const std::vector<CareProp> items = {
        {"maozi.mesh",
         {{{{0.0005f, 0.095f}, {0.062f, 0.095f}, {0.072f, 0.108f}, {0.068f, 0.124f}, {0.052f, 0.128f}},
           18,
           white,
           ColourValue(0.88f, 0.88f, 0.86f),
           0.05f},
          {{{0.052f, 0.127f}, {0.045f, 0.16f}, {0.033f, 0.2f}, {0.018f, 0.24f}, {0.0005f, 0.27f}},
           18,
           red,
           ColourValue(0.72f, 0.06f, 0.08f),
           0.0f},
          {{{0.0005f, 0.255f},
            {0.013f, 0.259f},
            {0.02f, 0.27f},
            {0.017f, 0.283f},
            {0.007f, 0.289f},
            {0.0005f, 0.29f}},
           12,
           white,
           white,
           0.1f}}},
    };
    return items;
}

void PropMeshes::BuildCareProp(Ogre::Mesh& mesh, const CareProp& prop, const Vector3& at)
{
    GeometryBuilder g;
    for (const CarePiece& piece : prop.pieces)
    {
        const auto range = g.AddLathe(piece.profile, piece.sides, at);
        for (size_t i = range.first; i < range.second; ++i)
        {
            auto& v = g.Vertices()[i];
            const float radius = Vector2(v.pos.x, v.pos.z).length();
            const float out = 1 + piece.lumps * (Hash(i, 1) - 0.5f);
            v.pos = Vector3(v.pos.x * out, v.pos.y + piece.lumps * (Hash(i, 2) - 0.5f) * radius, v.pos.z * out);
            v.colour = (Hash(i, 3) < 0.3f ? piece.speckle : piece.colour) * HuskyBody::Shade(v.normal);
            v.colour.a = 1;
        }
    }
    const std::string name(prop.mesh);
    g.Finish(mesh, name.substr(0, name.find('.')), "care_prop");
}

void PropMeshes::BuildShadow(Ogre::Mesh& mesh)
{
    // The shadow node scales x and z by 0.135: this ellipse covers about 0.23 x 0.46 units.
    GeometryBuilder g;
    const auto range = g.AddDisc(Vector3::ZERO, 1.7f, 3.4f, 24);
    for (size_t i = range.first; i < range.second; ++i)
        g.Vertices()[i].colour = ColourValue(0.05f, 0.05f, 0.08f, i == range.first ? 0.45f : 0.0f);
    g.Finish(mesh, "Shadow", "Shadow");
}

void PropMeshes::BuildBowl(Ogre::Mesh& mesh)
{
    // Modelled large: the bowl node scales it by 0.018.
    GeometryBuilder g;
    const std::vector<Vector2> profile = {{0.01f, 0},   {5.0f, 0},    {6.4f, 2.6f}, {6.9f, 3.3f},
                                          {6.3f, 3.5f}, {4.7f, 1.0f}, {2.0f, 0.8f}, {0.01f, 0.8f}};
    const auto range = g.AddLathe(profile, 24, Vector3::ZERO);
    for (size_t i = range.first; i < range.second; ++i)
    {
        auto& v = g.Vertices()[i];
        const bool rim = v.pos.y > 3.0f;
        const bool inside = v.pos.y < 1.01f && v.pos.y > 0.5f;
        const ColourValue base = rim ? ColourValue(0.85f, 0.85f, 0.88f)
                                     : (inside ? ColourValue(0.7f, 0.72f, 0.75f) : ColourValue(0.8f, 0.16f, 0.12f));
        v.colour = base * HuskyBody::Shade(v.normal);
        v.colour.a = 1;
    }
    g.Finish(mesh, "goupen", "goupen");
}

void PropMeshes::BuildPickPart(Ogre::Mesh& mesh, const PickPart& part)
{
    GeometryBuilder g;
    const Vector3 centre = part.centre - HuskyRig::Position(part.bone);
    g.AddBox(centre - part.half, centre + part.half);
    g.Finish(mesh, "pick", "dog_pick");
}

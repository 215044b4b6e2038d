#include "content/PropMeshes.h"

#include "content/GeometryBuilder.h"
#include "content/HuskyBody.h"
#include "content/HuskyRig.h"

using Ogre::ColourValue;
using Ogre::Vector2;
using Ogre::Vector3;

namespace
{
void Finish(Ogre::Mesh& mesh, const GeometryBuilder& g, const std::string& sub, const std::string& material)
{
    g.WriteSubMesh(mesh, sub, material);
    const Ogre::AxisAlignedBox box = g.Bounds();
    mesh._setBounds(box);
    mesh._setBoundingSphereRadius((box.getMaximum() - box.getMinimum()).length() / 2);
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

void PropMeshes::BuildShadow(Ogre::Mesh& mesh)
{
    // The shadow node scales x and z by 0.135: this ellipse covers about 0.23 x 0.46 units.
    GeometryBuilder g;
    const auto range = g.AddDisc(Vector3::ZERO, 1.7f, 3.4f, 24);
    for (size_t i = range.first; i < range.second; ++i)
        g.Vertices()[i].colour = ColourValue(0.05f, 0.05f, 0.08f, i == range.first ? 0.45f : 0.0f);
    Finish(mesh, g, "Shadow", "Shadow");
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
    Finish(mesh, g, "goupen", "goupen");
}

void PropMeshes::BuildPickPart(Ogre::Mesh& mesh, const PickPart& part)
{
    GeometryBuilder g;
    const Vector3 centre = part.centre - HuskyRig::Position(part.bone);
    g.AddBox(centre - part.half, centre + part.half);
    Finish(mesh, g, "pick", "dog_pick");
}

/*
 * Builds the husky's skinned mesh from a fixed table of shapes. Each shape becomes either a
 * smoothed tube or an ellipsoid in a GeometryBuilder, and each vertex it adds gets a colour and
 * texture coordinate from the shape's part and coat rule, plus up to three bone weights from its
 * distance to the rig's bone segments. Coat shapes go into one builder and eyes and nose into
 * another, and each builder writes its own submesh. Shapes flagged to mirror are added a second
 * time with x negated and their bone names passed through HuskyRig::Mirror.
 */
#include "content/HuskyBody.h"

#include "content/HuskyRig.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Ogre::ColourValue;
using Ogre::Vector3;
using Ring = GeometryBuilder::Ring;

namespace
{

// Chooses the colouring path in Colour, and in Build whether the shape goes to the coat builder or
// the face builder.
enum class Part
{
    Coat,
    Eye,
    Nose
};

// How white the coat is at a vertex: white where the normal leans towards `dir` (between lo
// and hi), white below the height `whiteBelow`, darker on top where `saddle` is set.
struct CoatRule
{
    Vector3 dir;
    float lo;
    float hi;
    float whiteBelow;
    bool saddle;
};

// With dir +Y, lo -2 and hi -1.5, the dot product of a unit normal with dir is at least -1, which
// is above hi. SmoothStep therefore returns 1 and the vertex is fully white; whiteBelow 0 and
// saddle false switch off the other two terms.
const CoatRule kAllWhite{Vector3::UNIT_Y, -2.0f, -1.5f, 0.0f, false};

// The meaning of rings depends on rz: when rz > 0, AddShape reads only rings[0] as the ellipsoid's
// centre and its x and y radii; otherwise all rings are control rings for Smooth.
struct Shape
{
    const char* name;
    Part part;
    std::vector<Ring> rings; // control rings of a tube; for an ellipsoid: one ring {centre, rx, ry}
    float rz;                // ellipsoid depth; 0 for a tube
    std::vector<const char*> bones;
    CoatRule coat;
    bool mirror; // also build the shape on the other side (x negated, bones mirrored)
};

// Where each shape lies, in model space (the dog faces -Z, left is -X, the ground is y = 0).
const std::vector<Shape>& Shapes()
{
    // Built once, on the first call. Table order sets the vertex order inside each builder.
    // Mirrored shapes are written for the left (-X) side with "L" bones, and the zero-radius end
    // rings close a tube with a pole.
    static const std::vector<Shape> shapes = {
        {"torso",
         Part::Coat,
         {{{0, 0.41f, 0.085f}, 0, 0},
          {{0, 0.41f, 0.06f}, 0.065f, 0.065f},
          {{0, 0.40f, 0.0f}, 0.10f, 0.105f},
          {{0, 0.40f, -0.12f}, 0.105f, 0.115f},
          {{0, 0.40f, -0.28f}, 0.11f, 0.125f},
          {{0, 0.41f, -0.44f}, 0.115f, 0.14f},
          {{0, 0.42f, -0.55f}, 0.10f, 0.125f},
          {{0, 0.44f, -0.615f}, 0.05f, 0.06f},
          {{0, 0.45f, -0.63f}, 0, 0}},
         0,
         {"Bip02 Pelvis", "Bip02 Spine", "Bip02 Spine1", "Bip02 Spine2"},
         {Vector3(0, -1, -0.3f), -0.1f, 0.25f, 0, true},
         false},
        {"neck",
         Part::Coat,
         {{{0, 0.42f, -0.49f}, 0.09f, 0.10f},
          {{0, 0.50f, -0.60f}, 0.08f, 0.085f},
          {{0, 0.58f, -0.66f}, 0.07f, 0.07f},
          {{0, 0.62f, -0.68f}, 0.05f, 0.05f}},
         0,
         {"Bip02 Spine2", "Bip02 Neck", "Bip02 Head"},
         {Vector3(0, -0.7f, -0.7f), -0.3f, 0.05f, 0, true},
         false},
        {"head",
         Part::Coat,
         {{{0, 0.628f, -0.69f}, 0.092f, 0.085f}},
         0.09f,
         {"Bip02 Head"},
         {Vector3(0, -0.45f, -0.9f), -0.2f, 0.12f, 0, true},
         false},
        {"cheek", Part::Coat, {{{-0.05f, 0.595f, -0.72f}, 0.05f, 0.045f}}, 0.055f, {"Bip02 Head"}, kAllWhite, true},
        {"snout",
         Part::Coat,
         {{{0, 0.607f, -0.72f}, 0.05f, 0.05f},
          {{0, 0.592f, -0.79f}, 0.04f, 0.037f},
          {{0, 0.58f, -0.855f}, 0.029f, 0.027f},
          {{0, 0.575f, -0.885f}, 0.018f, 0.017f},
          {{0, 0.573f, -0.895f}, 0, 0}},
         0,
         {"Bip02 Head", "Bip02 Ponytail1", "Bip02 Ponytail2"},
         {Vector3(0, -1, 0), -0.95f, -0.75f, 0, false},
         false},
        {"jaw",
         Part::Coat,
         {{{0, 0.556f, -0.73f}, 0.035f, 0.02f},
          {{0, 0.549f, -0.80f}, 0.027f, 0.016f},
          {{0, 0.546f, -0.855f}, 0.015f, 0.01f},
          {{0, 0.546f, -0.865f}, 0, 0}},
         0,
         {"Bone08", "Bone20"},
         kAllWhite,
         false},
        {"ear",
         Part::Coat,
         {{{-0.045f, 0.67f, -0.655f}, 0.04f, 0.017f},
          {{-0.057f, 0.73f, -0.658f}, 0.03f, 0.012f},
          {{-0.067f, 0.785f, -0.66f}, 0.014f, 0.007f},
          {{-0.071f, 0.81f, -0.66f}, 0, 0}},
         0,
         {"Bone03", "Bone04"},
         {Vector3(0, 0, -1), 0.35f, 0.75f, 0, false},
         true},
        {"eye", Part::Eye, {{{-0.05f, 0.65f, -0.755f}, 0.018f, 0.017f}}, 0.016f, {"Bip02 Head"}, kAllWhite, true},
        {"nose", Part::Nose, {{{0, 0.583f, -0.891f}, 0.021f, 0.016f}}, 0.014f, {"Bip02 Ponytail2"}, kAllWhite, false},
        {"foreleg",
         Part::Coat,
         {{{-0.08f, 0.40f, -0.49f}, 0.05f, 0.06f},
          {{-0.09f, 0.30f, -0.52f}, 0.045f, 0.05f},
          {{-0.09f, 0.17f, -0.50f}, 0.033f, 0.035f},
          {{-0.09f, 0.07f, -0.51f}, 0.028f, 0.03f},
          {{-0.09f, 0.03f, -0.515f}, 0.026f, 0.028f}},
         0,
         {"Bip02 L Clavicle", "Bip02 L UpperArm", "Bip02 L Forearm", "Bip02 L Hand"},
         {Vector3(0, -1, 0), 2.0f, 3.0f, 0.30f, false},
         true},
        {"forepaw",
         Part::Coat,
         {{{-0.09f, 0.022f, -0.535f}, 0.032f, 0.022f}},
         0.045f,
         {"Bip02 L Hand", "Bip02 L Finger0"},
         kAllWhite,
         true},
        {"hindleg",
         Part::Coat,
         {{{-0.07f, 0.43f, -0.03f}, 0.055f, 0.09f},
          {{-0.085f, 0.31f, -0.09f}, 0.055f, 0.065f},
          {{-0.09f, 0.22f, -0.125f}, 0.038f, 0.04f},
          {{-0.09f, 0.12f, -0.035f}, 0.03f, 0.03f},
          {{-0.09f, 0.05f, -0.05f}, 0.027f, 0.027f},
          {{-0.09f, 0.03f, -0.06f}, 0.025f, 0.025f}},
         0,
         {"Bip02 Pelvis", "Bip02 L Thigh", "Bip02 L Calf", "Bip02 L Foot"},
         {Vector3(0, -1, 0), 2.0f, 3.0f, 0.21f, false},
         true},
        {"hindpaw",
         Part::Coat,
         {{{-0.09f, 0.022f, -0.08f}, 0.032f, 0.022f}},
         0.045f,
         {"Bip02 L Foot", "Bip02 L Toe0"},
         kAllWhite,
         true},
        {"tail",
         Part::Coat,
         {{{0, 0.42f, 0.02f}, 0.035f, 0.035f},
          {{0, 0.50f, 0.085f}, 0.05f, 0.05f},
          {{0, 0.59f, 0.095f}, 0.052f, 0.052f},
          {{0, 0.655f, 0.045f}, 0.046f, 0.046f},
          {{0, 0.66f, -0.03f}, 0.034f, 0.034f},
          {{0, 0.645f, -0.07f}, 0.018f, 0.018f},
          {{0, 0.635f, -0.085f}, 0, 0}},
         0,
         {"Bip02 Tail", "Bip02 Tail1", "Bip02 Tail2", "Bip02 Tail3"},
         {Vector3(0, -0.3f, -1), 0.2f, 0.6f, 0, true},
         false},
    };
    return shapes;
}

// Hermite ease between lo and hi, clamped to 0..1, so hi must differ from lo. Example: lo 0, hi 1,
// x 0.5 gives t 0.5 and 0.25 * 2 = 0.5.
float SmoothStep(float lo, float hi, float x)
{
    const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Projects p onto the line through a and b and clamps the projection to the segment. A zero-length
// segment measures to a. Example: a (0,0,0), b (1,0,0), p (2,1,0) gives t clamped from 2 to 1, so
// the distance is 1.
float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b)
{
    const Vector3 ab = b - a;
    const float len2 = ab.squaredLength();
    const float t = len2 > 0 ? std::clamp((p - a).dotProduct(ab) / len2, 0.0f, 1.0f) : 0.0f;
    return p.distance(a + ab * t);
}

// Smooth skinning: the nearest bones of the shape, by distance to each bone's segment.
void Skin(GeometryBuilder::Vertex& v, const std::vector<std::string>& bones)
{
    // Raw weight is 1 / (d² + 1e-4)²: d 0 gives 1e8 and d 0.1 gives about 9800, so the nearest
    // bone dominates strongly. The 1e-4 keeps d 0 finite.
    std::vector<std::pair<float, unsigned short>> near;
    for (const auto& b : bones)
    {
        const float d = DistanceToSegment(v.pos, HuskyRig::Position(b), HuskyRig::SegmentEnd(b));
        near.push_back({1.0f / std::pow(d * d + 1e-4f, 2.0f), HuskyRig::Index(b)});
    }
    // Keeps the three strongest bones. A shape with no bones leaves total at 0 and pushes no
    // weights.
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    near.resize(std::min<size_t>(near.size(), 3));
    float total = 0;
    for (const auto& n : near)
        total += n.first;
    float kept = 0;
    // Drops any bone under 3% of the top-three total and renormalises over the rest, so the stored
    // weights sum to 1. Example: 100, 50, 2 has total 152; 2/152 is about 1.3%, so it is dropped
    // and 100 and 50 become 0.667 and 0.333.
    for (const auto& n : near)
        if (n.first / total >= 0.03f)
            kept += n.first;
    for (const auto& n : near)
        if (n.first / total >= 0.03f)
            v.weights.push_back({n.second, n.first / kept});
}

void Colour(GeometryBuilder::Vertex& v, const Shape& s, const CoatRule& rule, const Vector3& centre)
{
    const float shade = HuskyBody::Shade(v.normal);
    switch (s.part)
    {
    case Part::Coat:
    {
        // Whiteness from the normal's lean toward the rule's direction; dir is normalised here, so
        // table directions need not be unit length.
        float white = SmoothStep(rule.lo, rule.hi, v.normal.dotProduct(rule.dir.normalisedCopy()));
        // Makes everything below whiteBelow white, blending over ±0.03. Example: whiteBelow 0.30
        // gives full white at y ≤ 0.27 and none at y ≥ 0.33.
        if (rule.whiteBelow > 0)
            white = std::max(white, 1.0f - SmoothStep(rule.whiteBelow - 0.03f, rule.whiteBelow + 0.03f, v.pos.y));
        // The dark saddle appears only where the normal points up and only on the part that is not
        // already white.
        const float saddle = rule.saddle ? SmoothStep(0.35f, 0.9f, v.normal.y) * (1 - white) : 0.0f;
        // The coat texture runs from the dark saddle (0) over the coat colour to white (1).
        v.uv = Ogre::Vector2(std::clamp(0.18f + 0.82f * white - 0.16f * saddle, 0.02f, 0.98f), 0.5f);
        v.colour = ColourValue(shade, shade, shade);
        break;
    }
    case Part::Eye:
    {
        // The gaze leans toward -X or +X depending on the side of the eye's centre, so each eye of
        // a mirrored pair looks outward.
        const Vector3 look = Vector3(centre.x < 0 ? -0.5f : 0.5f, 0.05f, -0.87f).normalisedCopy();
        const float d = (v.pos - centre).normalisedCopy().dotProduct(look);
        const ColourValue iris(0.35f, 0.68f, 0.95f), pupil(0.03f, 0.03f, 0.05f), rim(0.12f, 0.1f, 0.1f);
        // d is the cosine between the vertex's direction from the centre and the gaze: above 0.88
        // gives pupil, above 0.35 gives iris, and anything else gives rim.
        const ColourValue base = d > 0.88f ? pupil : (d > 0.35f ? iris : rim);
        // Brightened by 0.15 and capped at 1. Alpha is set back to 1 after the scaling.
        v.colour = base * std::min(1.0f, shade + 0.15f);
        v.colour.a = 1;
        break;
    }
    case Part::Nose:
        // Dark shaded base plus a highlight of up to 0.1 on surfaces whose normal points upward.
        v.colour = ColourValue(0.07f, 0.06f, 0.07f) * shade +
                   ColourValue(0.1f, 0.1f, 0.1f) * SmoothStep(0.6f, 0.9f, v.normal.y);
        v.colour.a = 1;
        break;
    }
}

// Negates the x of each ring centre and of the coat direction. Radii, rz and part are kept, and
// the caller mirrors the bone names.
Shape Mirrored(const Shape& s)
{
    Shape m = s;
    for (Ring& r : m.rings)
        r.centre.x = -r.centre.x;
    m.coat.dir.x = -m.coat.dir.x;
    return m;
}

void AddShape(GeometryBuilder& geometry, const Shape& s, const std::vector<std::string>& bones)
{
    // For an ellipsoid this is its centre, which the eye colouring measures against.
    const Vector3 centre = s.rings.front().centre;
    // Ellipsoids use 8 stacks and 10 sides for coat and 6 and 8 for face parts. Tubes use 3
    // smoothed rings per segment and 10 sides.
    const auto range =
        s.rz > 0 ? geometry.AddTube(GeometryBuilder::Ellipsoid(centre, Vector3(s.rings[0].rx, s.rings[0].ry, s.rz),
                                                               s.part == Part::Coat ? 8 : 6),
                                    s.part == Part::Coat ? 10 : 8)
                 : geometry.AddTube(GeometryBuilder::Smooth(s.rings, 3), 10);
    // Only the vertices this call added are coloured and skinned, so earlier shapes keep theirs.
    for (size_t i = range.first; i < range.second; ++i)
    {
        auto& v = geometry.Vertices()[i];
        Colour(v, s, s.coat, centre);
        Skin(v, bones);
    }
}

} // namespace

// Fixed light from above, the right and the front, plus a small extra for upward normals; the
// result lies in 0.68..1. Example: a normal of (0,1,0) gives 0.68 + 0.3 * 0.755 + 0.06 ≈ 0.966.
float HuskyBody::Shade(const Vector3& normal)
{
    const Vector3 light = Vector3(0.55f, 0.75f, -0.35f).normalisedCopy();
    const float lit = 0.68f + 0.3f * std::max(0.0f, normal.dotProduct(light)) + 0.06f * std::max(0.0f, normal.y);
    return std::min(1.0f, lit);
}

void HuskyBody::Build(Ogre::Mesh& mesh, const std::string& skeletonName)
{
    GeometryBuilder coat, face;
    for (const Shape& s : Shapes())
    {
        // Converts the table's names into strings for Skin and HuskyRig::Mirror.
        std::vector<std::string> bones(s.bones.begin(), s.bones.end());
        GeometryBuilder& target = s.part == Part::Coat ? coat : face;
        AddShape(target, s, bones);
        if (s.mirror)
        {
            std::vector<std::string> other;
            for (const auto& b : bones)
                other.push_back(HuskyRig::Mirror(b));
            AddShape(target, Mirrored(s), other);
        }
    }
    // Each builder holds its own vertices and indices, so each submesh gets its own buffers.
    coat.WriteSubMesh(mesh, "dog_hsq", "dog_hsq");
    face.WriteSubMesh(mesh, "dog_hsq_face", "dog_hsq_face");
    mesh.setSkeletonName(skeletonName);

    // Generous bounds: the animations roll, sit up and jump well outside the standing pose.
    Ogre::AxisAlignedBox box = coat.Bounds();
    // Widens the coat's bounds to at least these two fixed corners.
    box.merge(Vector3(-0.75f, -0.05f, -1.25f));
    box.merge(Vector3(0.75f, 1.3f, 0.65f));
    mesh._setBounds(box);
    // Half the box diagonal, so the sphere encloses the whole box.
    mesh._setBoundingSphereRadius((box.getMaximum() - box.getMinimum()).length() / 2);
}

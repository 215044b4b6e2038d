/*
 * Builds the meshes and skeletons of four toys that animate, and lists them with their file and
 * animation names. Each mesh function assembles shapes in a GeometryBuilder, shades each shape
 * from its normals and binds all its vertices to one bone at full weight, so every part moves
 * rigidly. Finish writes the submesh with widened bounds and names the skeleton. Each skeleton
 * function gives bones in model space and motions as keyframe lists; BuildSkeleton makes the bones
 * parent-relative, fixes the binding pose, then adds the animations. The bone enums double as bone
 * handles, so their order must match each bone list.
 */
#include "content/AnimatedToyMeshes.h"

#include "content/GeometryBuilder.h"
#include "content/HuskyBody.h"

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>

#include <cmath>

using Ogre::ColourValue;
using Ogre::Degree;
using Ogre::Quaternion;
using Ogre::Vector2;
using Ogre::Vector3;

namespace
{
// A bone by name; parent is null for the root, or else the name of a bone listed earlier, because
// BuildSkeleton looks the parent up while the bones are still being created.
struct BoneDef
{
    const char* name;
    const char* parent;
    Vector3 position; // model space, binding pose
};

// One keyframe: a time in seconds from the animation's start, and an offset from the bone's
// binding pose; Still gives zero translation and no rotation.
struct Key
{
    float time;
    Vector3 translate;
    Quaternion rotate;
};

// bone is a bone handle, which is the bone's index in the list given to BuildSkeleton.
struct TrackDef
{
    unsigned short bone;
    std::vector<Key> keys;
};

struct MotionDef
{
    const char* name;
    float length;
    std::vector<TrackDef> tracks;
};

Quaternion Turn(float degrees, const Vector3& axis)
{
    return Quaternion(Degree(degrees), axis);
}

// Colour, shading and the one bone of a rigid part.
void Part(GeometryBuilder& g, std::pair<size_t, size_t> range, const ColourValue& colour, unsigned short bone)
{
    // range is half-open, as the GeometryBuilder Add calls return it. Alpha is set back to 1 after
    // shading, and the weight list is replaced rather than added to, so each vertex follows this
    // one bone only.
    for (size_t i = range.first; i < range.second; ++i)
    {
        auto& v = g.Vertices()[i];
        v.colour = colour * HuskyBody::Shade(v.normal);
        v.colour.a = 1;
        v.weights = {{bone, 1.0f}};
    }
}

// Turns a part built along +Z so that it lies along the axis, then moves it.
void Place(GeometryBuilder& g, std::pair<size_t, size_t> range, const Quaternion& turn, const Vector3& at)
{
    // Rotates about the origin before moving, and turns the normals too; Part shades from the
    // normals, so Place must run before Part, as HelicopterMesh does with the cabin.
    for (size_t i = range.first; i < range.second; ++i)
    {
        auto& v = g.Vertices()[i];
        v.pos = turn * v.pos + at;
        v.normal = turn * v.normal;
    }
}

// The animations move parts away from the binding pose: the bounds leave them room.
void Finish(Ogre::Mesh& mesh, const GeometryBuilder& g, const char* sub, const std::string& skeleton, float margin)
{
    // The margin widens the bounds on every side; the skeleton named here is built separately,
    // through the Toy's buildSkeleton.
    g.Finish(mesh, sub, "toy_body", margin);
    mesh.setSkeletonName(skeleton);
}

// Bone handles are list indices, and a parent must come before its children. Model-space positions
// become parent-relative by subtracting the parent's model position: shard0 at (0, -0.26, 0) under
// the foot at (0, -0.3, 0) gets (0, 0.04, 0). Plain subtraction is enough because every bone keeps
// the identity orientation.
void BuildSkeleton(Ogre::Skeleton& skeleton, const std::vector<BoneDef>& bones, const std::vector<MotionDef>& motions)
{
    for (unsigned short i = 0; i < bones.size(); ++i)
    {
        Ogre::Bone* bone = skeleton.createBone(bones[i].name, i);
        Vector3 local = bones[i].position;
        if (bones[i].parent)
        {
            Ogre::Bone* parent = skeleton.getBone(bones[i].parent);
            parent->addChild(bone);
            for (const BoneDef& b : bones)
                if (std::string(b.name) == bones[i].parent)
                    local -= b.position;
        }
        bone->setPosition(local);
        bone->setOrientation(Quaternion::IDENTITY);
    }
    // The binding pose is fixed after all bones are placed and before any track exists, so the
    // keyframes start from these positions.
    skeleton.setBindingPose();
    for (const MotionDef& m : motions)
    {
        Ogre::Animation* animation = skeleton.createAnimation(m.name, m.length);
        for (const TrackDef& t : m.tracks)
        {
            // Each track takes the same handle as the bone it moves.
            Ogre::NodeAnimationTrack* track = animation->createNodeTrack(t.bone, skeleton.getBone(t.bone));
            for (const Key& k : t.keys)
            {
                Ogre::TransformKeyFrame* key = track->createNodeKeyFrame(k.time);
                key->setTranslate(k.translate);
                key->setRotation(k.rotate);
            }
        }
    }
}

// A full turn about the axis in `steps` keys over the length (linear keys, so the speed stays even).
std::vector<Key> Spin(float length, const Vector3& axis, int steps, const Vector3& translate = Vector3::ZERO)
{
    // Gives steps + 1 keys, the last at the full length and 360 degrees. A single key at 360
    // degrees would describe the same rotation as the first, so the turn is split: with steps 6
    // and length 0.4, the keys are 60 degrees and about 0.067 s apart.
    std::vector<Key> keys;
    for (int i = 0; i <= steps; ++i)
        keys.push_back({length * i / steps, translate, Turn(360.0f * i / steps, axis)});
    return keys;
}

Key Still(float time)
{
    return {time, Vector3::ZERO, Quaternion::IDENTITY};
}

// ---- helicopter: front toward -x, skids on y = 0, about 0.6 long ----
enum HelicopterBone : unsigned short
{
    // The values are bone handles, so they follow the order of the bone list in
    // HelicopterSkeleton.
    HeliBody,
    HeliRotor,
    HeliTailRotor
};

void HelicopterMesh(Ogre::Mesh& mesh, const std::string& skeleton)
{
    GeometryBuilder g;
    const ColourValue body(0.2f, 0.55f, 0.25f), glass(0.6f, 0.8f, 0.95f), dark(0.15f, 0.15f, 0.15f);
    // The ellipsoid is built 0.36 long along Z; turned 90 degrees about Y it lies along X, centred
    // at x = -0.05, so its front end is near x = -0.23.
    auto cabin = g.AddTube(GeometryBuilder::Ellipsoid(Vector3::ZERO, Vector3(0.12f, 0.11f, 0.18f), 10), 14);
    Place(g, cabin, Turn(90, Vector3::UNIT_Y), Vector3(-0.05f, 0.18f, 0.0f));
    // Part paints the whole cabin first; the windscreen loop below then repaints only its front
    // upper vertices and keeps the bone that Part set.
    Part(g, cabin, body, HeliBody);
    // The windscreen: the front of the cabin in glass.
    for (size_t i = cabin.first; i < cabin.second; ++i)
        if (g.Vertices()[i].pos.x < -0.15f && g.Vertices()[i].pos.y > 0.17f)
            g.Vertices()[i].colour = glass * HuskyBody::Shade(g.Vertices()[i].normal);
    // Tail boom from x = 0.1 to 0.45; the next box is the tail fin at its end.
    Part(g, g.AddBox(Vector3(0.1f, 0.17f, -0.025f), Vector3(0.45f, 0.22f, 0.025f)), body, HeliBody);
    Part(g, g.AddBox(Vector3(0.4f, 0.22f, -0.01f), Vector3(0.46f, 0.32f, 0.01f)), body, HeliBody);
    // One skid on each side, at z = -0.09 and 0.09, each a runner on y = 0 with two struts.
    for (const float z : {-0.09f, 0.09f})
    {
        Part(g, g.AddBox(Vector3(-0.2f, 0.0f, z - 0.012f), Vector3(0.15f, 0.02f, z + 0.012f)), dark, HeliBody);
        Part(g, g.AddBox(Vector3(-0.1f, 0.02f, z - 0.008f), Vector3(-0.08f, 0.1f, z + 0.008f)), dark, HeliBody);
        Part(g, g.AddBox(Vector3(0.05f, 0.02f, z - 0.008f), Vector3(0.07f, 0.1f, z + 0.008f)), dark, HeliBody);
    }
    Part(g, g.AddBox(Vector3(-0.07f, 0.28f, -0.015f), Vector3(-0.03f, 0.32f, 0.015f)), dark, HeliBody);
    // Both blades are centred on x = -0.05, z = 0, the rotor bone's place, so turning that bone
    // about Y spins them in place.
    Part(g, g.AddBox(Vector3(-0.35f, 0.32f, -0.02f), Vector3(0.25f, 0.335f, 0.02f)), dark, HeliRotor);
    Part(g, g.AddBox(Vector3(-0.07f, 0.32f, -0.3f), Vector3(-0.03f, 0.335f, 0.3f)), dark, HeliRotor);
    // The tail rotor box is centred on (0.43, 0.27, 0.025), where the tailRotor bone sits; that
    // bone spins about Z.
    Part(g, g.AddBox(Vector3(0.41f, 0.2f, 0.02f), Vector3(0.45f, 0.34f, 0.03f)), dark, HeliTailRotor);
    Finish(mesh, g, "helicopter", skeleton, 0.05f);
}

// In one 0.4 s loop each rotor makes one full turn, and the body rises 0.01 at the middle and
// comes back; the rotors are its children, so they rise with it.
void HelicopterSkeleton(Ogre::Skeleton& skeleton)
{
    const float length = 0.4f;
    BuildSkeleton(
        skeleton,
        {{"body", nullptr, Vector3::ZERO},
         {"rotor", "body", Vector3(-0.05f, 0.33f, 0.0f)},
         {"tailRotor", "body", Vector3(0.43f, 0.27f, 0.025f)}},
        {{"Play",
          length,
          {{HeliRotor, Spin(length, Vector3::UNIT_Y, 6)},
           {HeliTailRotor, Spin(length, Vector3::UNIT_Z, 6)},
           {HeliBody, {Still(0), {length / 2, Vector3(0, 0.01f, 0), Quaternion::IDENTITY}, Still(length)}}}}});
}

// ---- spinning top: a striped cone on its tip with a winding rod, centred on the origin ----
enum TopBone : unsigned short
{
    TopBody,
    TopRod
};

void TopMesh(Ogre::Mesh& mesh, const std::string& skeleton)
{
    GeometryBuilder g;
    // Profile points are (radius, height): the tip at y = -0.2, the widest ring of 0.22 at y =
    // 0.04, and a point on the axis closing the top.
    const std::vector<Vector2> profile = {{0.0f, -0.2f},  {0.08f, -0.12f}, {0.2f, 0.0f}, {0.22f, 0.04f},
                                          {0.18f, 0.08f}, {0.05f, 0.1f},   {0.0f, 0.1f}};
    const auto body = g.AddLathe(profile, 16, Vector3::ZERO);
    // Part sets the bone and a white base colour; the stripe loop below replaces every colour in
    // the body.
    Part(g, body, ColourValue::White, TopBody);
    // Stripes round the body, so that its spin shows.
    for (size_t i = body.first; i < body.second; ++i)
    {
        auto& v = g.Vertices()[i];
        // atan2 plus pi runs from 0 to 2 pi, and 0.7854 is a quarter of pi, so the body falls into
        // eight 45 degree sectors that alternate colour; a vertex on +x has angle pi, falls in
        // sector 4 and is yellow.
        const int sector = static_cast<int>(std::floor((std::atan2(v.pos.z, v.pos.x) + Ogre::Math::PI) / 0.7854f));
        const ColourValue c = sector % 2 ? ColourValue(0.95f, 0.3f, 0.1f) : ColourValue(0.98f, 0.85f, 0.2f);
        v.colour = c * HuskyBody::Shade(v.normal);
        v.colour.a = 1;
    }
    // The rod and its knob are bound to TopRod, whose bone sits at y = 0.1, where the rod starts.
    Part(g, g.AddBox(Vector3(-0.02f, 0.1f, -0.02f), Vector3(0.02f, 0.3f, 0.02f)), ColourValue(0.3f, 0.3f, 0.8f),
         TopRod);
    Part(g, g.AddBox(Vector3(-0.05f, 0.3f, -0.05f), Vector3(0.05f, 0.34f, 0.05f)), ColourValue(0.3f, 0.3f, 0.8f),
         TopRod);
    Finish(mesh, g, "spiralToy", skeleton, 0.05f);
}

// In "Set" the rod goes down 0.12 and back in half a second while the body turns 45 degrees and
// back; in "Play" four 90 degree steps make one turn every 0.25 s. The rod is the body's child, so
// it follows the body's turns.
void TopSkeleton(Ogre::Skeleton& skeleton)
{
    const Vector3 down(0, -0.12f, 0);
    BuildSkeleton(skeleton, {{"body", nullptr, Vector3::ZERO}, {"rod", "body", Vector3(0, 0.1f, 0)}},
                  {// At rest the top leans a little and rocks.
                   {"Idle",
                    2.0f,
                    {{TopBody,
                      {{0, Vector3::ZERO, Turn(4, Vector3::UNIT_Z)},
                       {1, Vector3::ZERO, Turn(-4, Vector3::UNIT_Z)},
                       {2, Vector3::ZERO, Turn(4, Vector3::UNIT_Z)}}}}},
                   // Winding: the rod is pumped down and up, the body turns a little with each push.
                   {"Set",
                    0.5f,
                    {{TopRod, {Still(0), {0.25f, down, Quaternion::IDENTITY}, Still(0.5f)}},
                     {TopBody, {Still(0), {0.25f, Vector3::ZERO, Turn(45, Vector3::UNIT_Y)}, Still(0.5f)}}}},
                   // Spinning: the whole top turns fast about its axis.
                   {"Play", 0.25f, {{TopBody, Spin(0.25f, Vector3::UNIT_Y, 4)}}}});
}

// ---- vase: a blue and white lathe in three shards round a foot, centred on the origin ----
enum VaseBone : unsigned short
{
    VaseFoot,
    VaseShard0,
    VaseShard1,
    VaseShard2
};

void VaseMesh(Ogre::Mesh& mesh, const std::string& skeleton)
{
    GeometryBuilder g;
    // The foot runs from y = -0.3 to -0.26 at radius 0.12; the body's profile starts at that same
    // point, so the two lathes meet.
    const std::vector<Vector2> foot = {{0.0f, -0.3f}, {0.12f, -0.3f}, {0.12f, -0.26f}};
    Part(g, g.AddLathe(foot, 18, Vector3::ZERO), ColourValue(0.15f, 0.25f, 0.7f), VaseFoot);
    const std::vector<Vector2> profile = {{0.12f, -0.26f}, {0.2f, -0.15f}, {0.22f, 0.0f},
                                          {0.14f, 0.15f},  {0.08f, 0.24f}, {0.12f, 0.3f}};
    const auto body = g.AddLathe(profile, 18, Vector3::ZERO);
    for (size_t i = body.first; i < body.second; ++i)
    {
        auto& v = g.Vertices()[i];
        const float angle = std::atan2(v.pos.z, v.pos.x) + Ogre::Math::PI;
        // The angle runs from 0 to 2 pi; dividing by 2.0944, a third of a turn, gives 0 to 3, and
        // std::min puts the value 3 into shard 2. A vertex on +x has angle pi, giving 1.5, so it
        // goes to shard 1, whose middle dir1 in VaseSkeleton points along +x.
        const auto shard = static_cast<unsigned short>(VaseShard0 + std::min(2, static_cast<int>(angle / 2.0944f)));
        // Blue where y is within 0.04 of 0 or within 0.02 of 0.2, white elsewhere; with this
        // profile the ring at y = 0 comes out blue.
        const bool band = std::fabs(v.pos.y) < 0.04f || std::fabs(v.pos.y - 0.2f) < 0.02f;
        const ColourValue c = band ? ColourValue(0.15f, 0.25f, 0.7f) : ColourValue(0.93f, 0.93f, 0.9f);
        v.colour = c * HuskyBody::Shade(v.normal);
        v.colour.a = 1;
        v.weights = {{shard, 1.0f}};
    }
    // The large margin covers shards that move up to 0.25 times their direction outward and 0.15
    // down, tipped over as well.
    Finish(mesh, g, "vase", skeleton, 0.4f);
}

// One way of breaking: each shard falls outward (its direction) and tips over by its angle.
std::vector<TrackDef> Break(float length, const std::vector<std::pair<Vector3, float>>& shards)
{
    // Shard i drives bone VaseShard0 + i, so the list must give the shards in order. The tip axis
    // is horizontal and square to the direction, and only the translation grows with the
    // direction's length. For Play1, shard1 has direction (1, 0, 0) and axis Y x X = -Z; at 0.6 s
    // it has moved (0.2, -0.1, 0) and turned 68 degrees, and at 1 s (0.25, -0.15, 0) and 85
    // degrees.
    std::vector<TrackDef> tracks;
    for (unsigned short i = 0; i < shards.size(); ++i)
    {
        const Vector3 out = shards[i].first;
        const Vector3 axis = Vector3::UNIT_Y.crossProduct(out).normalisedCopy();
        tracks.push_back({static_cast<unsigned short>(VaseShard0 + i),
                          {Still(0),
                           {length * 0.6f, out * 0.2f + Vector3(0, -0.1f, 0), Turn(shards[i].second * 0.8f, axis)},
                           {length, out * 0.25f + Vector3(0, -0.15f, 0), Turn(shards[i].second, axis)}}});
    }
    return tracks;
}

void VaseSkeleton(Ogre::Skeleton& skeleton)
{
    // dir0 to dir2 lie 120 degrees apart and point at the middle of each shard's sector in
    // VaseMesh.
    const float s = std::sqrt(3.0f) / 2;
    const Vector3 dir0(-0.5f, 0, -s), dir1(1, 0, 0), dir2(-0.5f, 0, s); // the middles of the three shards
    // All shards pivot at y = -0.26, the top of the foot and 0.04 above the foot bone; "Idle"
    // leaves the vase whole for one second.
    BuildSkeleton(skeleton,
                  {{"foot", nullptr, Vector3(0, -0.3f, 0)},
                   {"shard0", "foot", Vector3(0, -0.26f, 0)},
                   {"shard1", "foot", Vector3(0, -0.26f, 0)},
                   {"shard2", "foot", Vector3(0, -0.26f, 0)}},
                  {{"Idle", 1.0f, {{VaseFoot, {Still(0), Still(1)}}}},
                   {"Play1", 1.0f, Break(1.0f, {{dir0, 80}, {dir1, 85}, {dir2, 75}})},
                   {"Play2", 1.0f, Break(1.0f, {{dir0, 100}, {dir1 * 0.3f, 30}, {dir2, 95}})},
                   {"Play3", 1.0f, Break(1.0f, {{dir0 * 1.4f, 60}, {dir1 * 1.4f, 110}, {dir2 * 0.5f, 40}})}});
}

// ---- dragonfly: 0.25 long along x, wings in two pairs ----
enum FlyBone : unsigned short
{
    FlyBody,
    FlyWingLeft,
    FlyWingRight
};

void DragonflyMesh(Ogre::Mesh& mesh, const std::string& skeleton)
{
    GeometryBuilder g;
    const ColourValue body(0.1f, 0.55f, 0.5f), eye(0.6f, 0.1f, 0.1f), wing(0.75f, 0.88f, 0.95f);
    // The tail is built 0.2 long along Z and turned to run from x = -0.03 to 0.17; the thorax in
    // front of it spans -0.085 to -0.015.
    const auto tail = g.AddTube(GeometryBuilder::Ellipsoid(Vector3::ZERO, Vector3(0.012f, 0.012f, 0.1f), 8), 8);
    Place(g, tail, Turn(90, Vector3::UNIT_Y), Vector3(0.07f, 0, 0));
    Part(g, tail, body, FlyBody);
    const auto thorax = g.AddTube(GeometryBuilder::Ellipsoid(Vector3::ZERO, Vector3(0.02f, 0.02f, 0.035f), 8), 8);
    Place(g, thorax, Turn(90, Vector3::UNIT_Y), Vector3(-0.05f, 0, 0));
    Part(g, thorax, body, FlyBody);
    for (const float z : {-0.015f, 0.015f})
    {
        const auto e = g.AddTube(GeometryBuilder::Ellipsoid(Vector3::ZERO, Vector3(0.014f, 0.014f, 0.014f), 6), 8);
        Place(g, e, Quaternion::IDENTITY, Vector3(-0.09f, 0.005f, z));
        Part(g, e, eye, FlyBody);
    }
    for (const float x : {-0.065f, -0.03f})
    {
        // Each wing is a thin box reaching from 0.01 to 0.13 out from the body, left wings on +z
        // and right wings on -z, at two places along x.
        Part(g, g.AddBox(Vector3(x - 0.012f, 0.015f, 0.01f), Vector3(x + 0.012f, 0.018f, 0.13f)), wing, FlyWingLeft);
        Part(g, g.AddBox(Vector3(x - 0.012f, 0.015f, -0.13f), Vector3(x + 0.012f, 0.018f, -0.01f)), wing, FlyWingRight);
    }
    Finish(mesh, g, "zhuqingting", skeleton, 0.8f);
}

// Wing beats: both wings up and down `beats` times over the length, on top of the body's own path.
std::vector<TrackDef> Beats(float length, int beats, float degrees)
{
    // Gives 2 x beats + 1 evenly spaced keys, with the angle alternating between +degrees and
    // -degrees. Left turns by -a and right by +a about X, which lifts both wing tips at even keys
    // and lowers them at odd ones: for a left tip at z > 0, -5 degrees about X gives y = z sin 5
    // degrees, a rise.
    std::vector<Key> left, right;
    for (int i = 0; i <= beats * 2; ++i)
    {
        const float t = length * i / (beats * 2);
        const float a = i % 2 ? -degrees : degrees;
        left.push_back({t, Vector3::ZERO, Turn(-a, Vector3::UNIT_X)});
        right.push_back({t, Vector3::ZERO, Turn(a, Vector3::UNIT_X)});
    }
    return {{FlyWingLeft, left}, {FlyWingRight, right}};
}

void DragonflySkeleton(Ogre::Skeleton& skeleton)
{
    const Vector3 up(0, 0.3f, 0);
    // idle is one slow beat of 5 degrees over 2 s with the body still; start and stop are 8 beats
    // of 35 degrees in 0.8 s, with keys every 0.05 s, while the body rises 0.3 or comes back down.
    std::vector<TrackDef> idle = Beats(2.0f, 1, 5);
    idle.push_back({FlyBody, {Still(0), Still(2)}});
    std::vector<TrackDef> start = Beats(0.8f, 8, 35);
    start.push_back({FlyBody, {Still(0), {0.8f, up, Turn(-10, Vector3::UNIT_Z)}}});
    std::vector<TrackDef> stop = Beats(0.8f, 8, 35);
    stop.push_back({FlyBody, {{0, up, Quaternion::IDENTITY}, Still(0.8f)}});
    // The flight: a loop round the pet's head, rising and falling a little, back where it began.
    std::vector<Key> path;
    const int points = 12;
    for (int i = 0; i <= points; ++i)
    {
        const float a = Ogre::Math::TWO_PI * i / points;
        // A circle of radius 0.5 in x and z that passes through the origin and is centred on z =
        // 0.5, at height 0.3 with two small waves; at i = 6, 3 s in, the body is at (0, 0.3, 1)
        // and has turned half a turn about Y.
        const Vector3 at(0.5f * std::sin(a), 0.3f + 0.08f * std::sin(2 * a), 0.5f * (1 - std::cos(a)));
        path.push_back({6.0f * i / points, at, Turn(-Ogre::Math::RadiansToDegrees(a), Vector3::UNIT_Y)});
    }
    // The last key would be a -360 degree turn, the same rotation as identity; setting identity
    // makes the loop end as "stop" begins, at about (0, 0.3, 0) and unturned.
    path.back().rotate = Quaternion::IDENTITY;
    // 60 beats in 6 s keep the wing keys 0.05 s apart, as in start and stop.
    std::vector<TrackDef> play = Beats(6.0f, 60, 35);
    play.push_back({FlyBody, path});
    // The wing bones sit at the wing roots beside the thorax, so the beats hinge the wings there.
    BuildSkeleton(skeleton,
                  {{"body", nullptr, Vector3::ZERO},
                   {"wingLeft", "body", Vector3(-0.05f, 0.016f, 0.01f)},
                   {"wingRight", "body", Vector3(-0.05f, 0.016f, -0.01f)}},
                  {{"idle", 2.0f, idle}, {"start", 0.8f, start}, {"play", 6.0f, play}, {"stop", 0.8f, stop}});
}
} // namespace

const std::vector<AnimatedToyMeshes::Toy>& AnimatedToyMeshes::Toys()
{
    // Built once, on the first call; the animation lists repeat the names used in the skeleton
    // functions, case included.
    static const std::vector<Toy> toys = {
        {"helicopter.mesh", "helicopter.skeleton", HelicopterMesh, HelicopterSkeleton, {"Play"}},
        {"spiralToy.mesh", "spiralToy.skeleton", TopMesh, TopSkeleton, {"Idle", "Set", "Play"}},
        {"vase.mesh", "vase.skeleton", VaseMesh, VaseSkeleton, {"Idle", "Play1", "Play2", "Play3"}},
        {"zhuqingting.mesh",
         "zhuqingting.skeleton",
         DragonflyMesh,
         DragonflySkeleton,
         {"idle", "start", "play", "stop"}},
    };
    return toys;
}

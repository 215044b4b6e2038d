/*
 * Defines the husky's quadruped skeleton as one static table of bones, each with a name, a parent
 * and a model-space binding position. A bone's index in the table is its handle. Index, Position
 * and SegmentEnd answer lookups by name, and Mirror pairs the left and right bones. BuildBones
 * turns the table into engine bones with identity orientations and then fixes the binding pose.
 */
#include "content/HuskyRig.h"

#include <OgreBone.h>

#include <map>
#include <stdexcept>

using Ogre::Vector3;

// BuildBones depends on the parent-first order, because each parent must already exist when a
// child is attached to it.
const std::vector<HuskyRig::BoneDef>& HuskyRig::Bones()
{
    // Parents always come before their children.
    static const std::vector<BoneDef> bones = {
        {"Bip02", nullptr, Vector3(0, 0, -0.30f)},
        {"Bip02 Pelvis", "Bip02", Vector3(0, 0.38f, -0.08f)},
        {"Bip02 Spine", "Bip02 Pelvis", Vector3(0, 0.39f, -0.20f)},
        {"Bip02 Spine1", "Bip02 Spine", Vector3(0, 0.40f, -0.33f)},
        {"Bip02 Spine2", "Bip02 Spine1", Vector3(0, 0.41f, -0.47f)},
        {"Bip02 Neck", "Bip02 Spine2", Vector3(0, 0.47f, -0.57f)},
        {"Bip02 Head", "Bip02 Neck", Vector3(0, 0.60f, -0.67f)},
        {"Bip02 Ponytail1", "Bip02 Head", Vector3(0, 0.59f, -0.77f)},
        {"Bip02 Ponytail2", "Bip02 Ponytail1", Vector3(0, 0.575f, -0.86f)},
        {"Bone08", "Bip02 Head", Vector3(0, 0.55f, -0.72f)},
        {"Bone20", "Bone08", Vector3(0, 0.54f, -0.84f)},
        {"Bone03", "Bip02 Head", Vector3(-0.045f, 0.67f, -0.655f)},
        {"Bone04", "Bone03", Vector3(-0.065f, 0.75f, -0.66f)},
        {"Bone07", "Bip02 Head", Vector3(0.045f, 0.67f, -0.655f)},
        {"Bone06", "Bone07", Vector3(0.065f, 0.75f, -0.66f)},
        {"Bip02 L Clavicle", "Bip02 Spine2", Vector3(-0.07f, 0.38f, -0.50f)},
        {"Bip02 L UpperArm", "Bip02 L Clavicle", Vector3(-0.09f, 0.30f, -0.52f)},
        {"Bip02 L Forearm", "Bip02 L UpperArm", Vector3(-0.09f, 0.17f, -0.50f)},
        {"Bip02 L Hand", "Bip02 L Forearm", Vector3(-0.09f, 0.05f, -0.51f)},
        {"Bip02 L Finger0", "Bip02 L Hand", Vector3(-0.09f, 0.02f, -0.56f)},
        {"Bip02 R Clavicle", "Bip02 Spine2", Vector3(0.07f, 0.38f, -0.50f)},
        {"Bip02 R UpperArm", "Bip02 R Clavicle", Vector3(0.09f, 0.30f, -0.52f)},
        {"Bip02 R Forearm", "Bip02 R UpperArm", Vector3(0.09f, 0.17f, -0.50f)},
        {"Bip02 R Hand", "Bip02 R Forearm", Vector3(0.09f, 0.05f, -0.51f)},
        {"Bip02 R Finger0", "Bip02 R Hand", Vector3(0.09f, 0.02f, -0.56f)},
        {"Bip02 L Thigh", "Bip02 Pelvis", Vector3(-0.08f, 0.35f, -0.07f)},
        {"Bip02 L Calf", "Bip02 L Thigh", Vector3(-0.09f, 0.22f, -0.13f)},
        {"Bip02 L Foot", "Bip02 L Calf", Vector3(-0.09f, 0.12f, -0.03f)},
        {"Bip02 L Toe0", "Bip02 L Foot", Vector3(-0.09f, 0.02f, -0.07f)},
        {"Bip02 R Thigh", "Bip02 Pelvis", Vector3(0.08f, 0.35f, -0.07f)},
        {"Bip02 R Calf", "Bip02 R Thigh", Vector3(0.09f, 0.22f, -0.13f)},
        {"Bip02 R Foot", "Bip02 R Calf", Vector3(0.09f, 0.12f, -0.03f)},
        {"Bip02 R Toe0", "Bip02 R Foot", Vector3(0.09f, 0.02f, -0.07f)},
        {"Bip02 Tail", "Bip02 Pelvis", Vector3(0, 0.44f, 0.03f)},
        {"Bip02 Tail1", "Bip02 Tail", Vector3(0, 0.52f, 0.08f)},
        {"Bip02 Tail2", "Bip02 Tail1", Vector3(0, 0.61f, 0.07f)},
        {"Bip02 Tail3", "Bip02 Tail2", Vector3(0, 0.65f, 0.0f)},
    };
    return bones;
}

// Searches linearly. The result is the table position, which serves both as the bone handle and as
// the row in a Pose.
unsigned short HuskyRig::Index(const std::string& name)
{
    const auto& bones = Bones();
    for (size_t i = 0; i < bones.size(); ++i)
        if (name == bones[i].name)
            return static_cast<unsigned short>(i);
    throw std::out_of_range("no bone named " + name);
}

// Returns the absolute model-space binding position, not the offset from the parent.
Vector3 HuskyRig::Position(const std::string& name)
{
    return Bones().at(Index(name)).position;
}

// Takes the first table entry whose parent is this bone. For "Bip02 Head" that is Ponytail1 at (0,
// 0.59, −0.77), ahead of the ear bones. A leaf falls back to its own position.
Vector3 HuskyRig::SegmentEnd(const std::string& name)
{
    for (const auto& b : Bones())
        if (b.parent && name == b.parent)
            return b.position;
    return Position(name);
}

// The ear bones have no side letter in their names, so they are paired explicitly. Any other name
// swaps its first " L " or " R ", so "Bip02 L Hand" becomes "Bip02 R Hand", and names without a
// side, such as "Bip02 Neck", come back unchanged.
std::string HuskyRig::Mirror(const std::string& name)
{
    static const std::map<std::string, std::string> ears = {
        {"Bone03", "Bone07"}, {"Bone07", "Bone03"}, {"Bone04", "Bone06"}, {"Bone06", "Bone04"}};
    if (auto it = ears.find(name); it != ears.end())
        return it->second;
    std::string out = name;
    if (auto p = out.find(" L "); p != std::string::npos)
        out[p + 1] = 'R';
    else if (auto q = out.find(" R "); q != std::string::npos)
        out[q + 1] = 'L';
    return out;
}

void HuskyRig::BuildBones(Ogre::Skeleton& skeleton)
{
    for (const auto& b : Bones())
    {
        // Passes the table index as the handle, so the bone handles match the track handles that
        // HuskyMotions::Build uses.
        Ogre::Bone* bone = skeleton.createBone(b.name, Index(b.name));
        Vector3 local = b.position;
        if (b.parent)
        {
            skeleton.getBone(b.parent)->addChild(bone);
            // The engine takes a child's position relative to its parent, so the parent's absolute
            // position is subtracted. Bip02 Pelvis, for example, becomes (0, 0.38, −0.08) − (0, 0,
            // −0.30) = (0, 0.38, 0.22).
            local -= Position(b.parent);
        }
        bone->setPosition(local);
        bone->setOrientation(Ogre::Quaternion::IDENTITY);
    }
    // Records the positions and identity orientations just set as the pose that animation keys are
    // applied to.
    skeleton.setBindingPose();
}

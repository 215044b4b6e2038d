#include "app/tests/AvatarSceneFixture.h"

#include "bus/MessageIds.h"
#include "presentation/BodyPartPicker.h"

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

namespace avatartest
{
namespace
{
struct PickCase
{
    const char* entity;
    const char* part;
    Ogre::Vector3 camera;
};

const PickCase kPickCases[] = {
    {"Bone04_zuoer.mesh", "left_ear", {0, 0, -6}},      {"Bone06_youer.mesh", "right_ear", {0, 0, -6}},
    {"Bip02 Head_toubu.mesh", "head", {0, 0, -6}},      {"Bip02 Ponytail1_bizi.mesh", "nose", {0, 0, -6}},
    {"Bip02 Tail2_weiba3.mesh", "tail3", {0, 0.5f, 6}}, {"Bip02 Spine1_shenti.mesh", "back", {0, 6, 0.3f}},
};
} // namespace

class BodyPartPickerTest : public AvatarScene
{
};

TEST_F(BodyPartPickerTest, RegistersTheFourteenPartsAsHiddenMeshesOnTheirBones)
{
    EXPECT_EQ(picker->EntityNames().size(), 14u);
    EXPECT_EQ(picker->GetPartName(0), "nose");
    EXPECT_EQ(picker->GetPartName(2), "left_ear");
    EXPECT_EQ(picker->GetPartName(14), "neck");
    EXPECT_EQ(picker->GetPartName(100), "neck");
    for (const std::string& name : picker->EntityNames())
    {
        ASSERT_TRUE(scene->hasEntity(name)) << name;
        const Ogre::Entity* part = scene->getEntity(name);
        EXPECT_TRUE(part->isAttached()) << name;
        EXPECT_FALSE(part->getVisible()) << name;
        // Hung on the bone named before the underscore.
        const std::string bone = name.substr(0, name.find('_'));
        EXPECT_EQ(part->getParentNode()->getParent(), pet->getSkeleton()->getBone(bone)) << name;
    }
}

TEST_F(BodyPartPickerTest, NamesThePartUnderTheProjectedCentreOfItsMesh)
{
    for (const PickCase& c : kPickCases)
    {
        PlaceCamera(c.camera);
        const auto [x, y] = ScreenPointOf(c.entity);
        std::string part = "stale";
        picker->PickPart(part, x, y);
        EXPECT_EQ(part, c.part) << c.entity << " at " << x << "," << y;
    }
}

TEST_F(BodyPartPickerTest, AnEmptyCornerPicksNothing)
{
    std::string part = "stale";
    picker->PickPart(part, 2, 2);
    EXPECT_EQ(part, "");
    picker->PickPart(part, kWidth - 2, kHeight - 2);
    EXPECT_EQ(part, "");
}

TEST_F(BodyPartPickerTest, OneMissingPartEntityEmptiesEveryPickAndSaysWhyOnce)
{
    const auto [x, y] = ScreenPointOf("Bone04_zuoer.mesh");
    pet->detachObjectFromBone("Bip02 Neck_bozi.mesh");
    scene->destroyEntity("Bip02 Neck_bozi.mesh");
    std::string part = "stale";
    picker->PickPart(part, x, y);
    EXPECT_EQ(part, "");
    // A rub picks on every mouse move: the same failure is reported once, not per pick.
    picker->PickPart(part, x, y);
    const std::vector<ParamList> lines = Queued(Msg::ConsoleLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0][0].find("Bip02 Neck_bozi.mesh"), std::string::npos) << lines[0][0];
    EXPECT_EQ(lines[0][1], "light red");
}

TEST_F(BodyPartPickerTest, UsesTheConfiguredWindowSizeAndLogsNothing)
{
    const auto [x, y] = ScreenPointOf("Bone04_zuoer.mesh");
    // The same pixel in a window twice as wide lies elsewhere in the view.
    picker->SetWindowSize([] { return std::make_pair(2 * kWidth, kHeight); });
    std::string part;
    picker->PickPart(part, x, y);
    EXPECT_NE(part, "left_ear");
    // A click is no occasion for a console line.
    EXPECT_TRUE(Queued(Msg::ConsoleLine).empty());
}

TEST_F(BodyPartPickerTest, WithoutSceneOrWindowSizeNothingIsPicked)
{
    BodyPartPicker bare(bus);
    std::string part = "stale";
    bare.PickPart(part, 200, 150);
    EXPECT_EQ(part, "");
}

TEST_F(BodyPartPickerTest, OfTwoBoxesEnteredAtOneDistanceTheEarlierRowIsPicked)
{
    // The left ear's entity made of the head's mesh and hung on the head's bone: its box is the head's.
    const std::string headMesh = scene->getEntity("Bip02 Head_toubu.mesh")->getMesh()->getName();
    pet->detachObjectFromBone("Bone04_zuoer.mesh");
    scene->destroyEntity("Bone04_zuoer.mesh");
    Ogre::Entity* ear = scene->createEntity("Bone04_zuoer.mesh", headMesh);
    ear->setVisible(false);
    pet->attachObjectToBone("Bip02 Head", ear);
    const auto [x, y] = ScreenPointOf("Bip02 Head_toubu.mesh");
    std::string part;
    picker->PickPart(part, x, y);
    EXPECT_EQ(part, "head");
}

TEST_F(BodyPartPickerTest, AHitAt99999OrFartherPicksNothing)
{
    // The pet grown k times about the camera looks the same from it, and every hit lies k times farther: the
    // head's box (a few units off) is entered at some 4e4 and 1.6e5.
    const auto [x, y] = ScreenPointOf("Bip02 Head_toubu.mesh");
    Ogre::SceneNode* node = pet->getParentSceneNode();
    const Ogre::Vector3 eye = camera->getParentSceneNode()->getPosition();
    const Ogre::Vector3 at = node->getPosition();
    const Ogre::Vector3 scale = node->getScale();
    for (const auto& [grow, expected] : {std::pair{10000.0f, "head"}, std::pair{40000.0f, ""}})
    {
        node->setPosition(eye + (at - eye) * grow);
        node->setScale(scale * grow);
        // The parts hang on the bones, which learn of their entity's move only when updated.
        Ogre::Skeleton::BoneIterator roots = pet->getSkeleton()->getRootBoneIterator();
        while (roots.hasMoreElements())
            roots.getNext()->_update(true, true);
        std::string part = "stale";
        picker->PickPart(part, x, y);
        EXPECT_EQ(part, expected) << "grown " << grow;
    }
}
} // namespace avatartest

#include "app/tests/AvatarSceneFixture.h"

#include "bus/MessageIds.h"
#include "care/FoamParticleEffectManager.h"
#include "content/HuskyScale.h"
#include "particlefx/QuorParticleEffect.h"
#include "presentation/BodyPartPicker.h"
#include "presentation/CPetWidgetManager.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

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

namespace
{
/// A posture the pet takes in a bath, and the bone whose part of the body a rub with the cleanser goes over.
struct PostureRub
{
    const char* posture;
    const char* bone;
};

// Over the back (the middle of the spine) and near the tail (the rump at the tail's root), in each posture.
const PostureRub kPostureRubs[] = {
    {"c_Stand", "Bip02 Spine1"},  {"c_Stand", "Bip02 Pelvis"},  {"c_Sit", "Bip02 Spine1"},
    {"c_Sit", "Bip02 Pelvis"},    {"c_Grovel", "Bip02 Spine1"}, {"c_Grovel", "Bip02 Pelvis"},
    {"c_Supine", "Bip02 Spine1"}, {"c_Supine", "Bip02 Pelvis"},
};
} // namespace

/// The pet as the client shows it (its scene scale, seen from the client's camera) in a posture, posed by the
/// engine as a frame poses it, and the bath widget rubbing it with the cleanser through the program's picker and
/// its own cursor query.
class BodyPartPickerPostureTest : public AvatarScene, public testing::WithParamInterface<PostureRub>
{
protected:
    void SetUp() override
    {
        AvatarScene::SetUp();
        if (IsSkipped())
            return;
        pet->getParentSceneNode()->setScale(Ogre::Vector3(kHuskySceneScale));
        Ogre::SceneNode* eye = camera->getParentSceneNode();
        eye->setFixedYawAxis(true);
        eye->setPosition(5.f, 0.5f, 0.f);
        eye->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
        Ogre::AnimationState* posture = pet->getAnimationState(GetParam().posture);
        posture->setEnabled(true);
        posture->setTimePosition(0.f);
        // The engine's own skinning, done in software, is what the test takes for the body as it is drawn.
        pet->addSoftwareAnimationRequest(false);
        pet->_updateAnimation();

        BathLinks links;
        links.bus = &bus;
        links.widgets = &widgets;
        links.pickPart = [this](int x, int y)
        {
            std::string part;
            picker->PickPart(part, static_cast<float>(x), static_cast<float>(y));
            return part;
        };
        links.callScript = [this](const std::string& function) { scripts.calls.push_back(function); };
        links.cursorFraction = [this](HWND, float& x, float& y)
        {
            x = cursor.x / kWidth;
            y = cursor.y / kHeight;
            return true;
        };
        bath = std::make_unique<FoamParticleEffectManager>(scene, camera, links);
        scene->getRootSceneNode()->createChildSceneNode("SoapNode");
        shower = std::make_unique<Quor::QuorParticleEffect>(scene);
        bath->SetBathEffect(shower.get());
        bath->OnBathCommand('a');
    }
    void TearDown() override
    {
        bath.reset();
        shower.reset();
        AvatarScene::TearDown();
    }

    /// The pixel of the pet window over a bone of the posed pet.
    Ogre::Vector2 PixelOver(const std::string& bone) const
    {
        const Ogre::Vector3 at =
            pet->getParentSceneNode()->_getFullTransform() * pet->getSkeleton()->getBone(bone)->_getDerivedPosition();
        const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * at);
        return {std::round((ndc.x + 1) / 2 * kWidth), std::round((1 - ndc.y) / 2 * kHeight)};
    }
    /// Where the ray through a pixel meets the front of the pet's skin as the engine skinned it.
    std::optional<Ogre::Vector3> DrawnAt(const Ogre::Vector2& pixel) const
    {
        const Ogre::Ray ray = camera->getCameraToViewportRay(pixel.x / kWidth, pixel.y / kHeight);
        const Ogre::Affine3 toWorld = pet->getParentSceneNode()->_getFullTransform();
        float nearest = std::numeric_limits<float>::max();
        for (size_t s = 0; s < pet->getNumSubEntities(); ++s)
        {
            Ogre::SubEntity* sub = pet->getSubEntity(s);
            const Ogre::VertexData* skin = sub->_getSkelAnimVertexData();
            const Ogre::VertexElement* element = skin->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
            const Ogre::HardwareVertexBufferSharedPtr vertices =
                skin->vertexBufferBinding->getBuffer(element->getSource());
            Ogre::HardwareBufferLockGuard vertexLock(vertices, Ogre::HardwareBuffer::HBL_READ_ONLY);
            const auto corner = [&](size_t index)
            {
                float* p = nullptr;
                element->baseVertexPointerToElement(
                    static_cast<unsigned char*>(vertexLock.pData) + index * vertices->getVertexSize(), &p);
                return toWorld * Ogre::Vector3(p[0], p[1], p[2]);
            };
            const Ogre::IndexData* triangles = sub->getSubMesh()->indexData;
            Ogre::HardwareBufferLockGuard indexLock(triangles->indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
            const bool wide = triangles->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
            const auto index = [&](size_t i) -> size_t
            {
                return wide ? static_cast<const std::uint32_t*>(indexLock.pData)[i]
                            : static_cast<const std::uint16_t*>(indexLock.pData)[i];
            };
            for (size_t i = triangles->indexStart; i + 2 < triangles->indexStart + triangles->indexCount; i += 3)
            {
                const auto meets = Ogre::Math::intersects(ray, corner(index(i)), corner(index(i + 1)),
                                                          corner(index(i + 2)), true, false);
                if (meets.first && meets.second < nearest)
                    nearest = meets.second;
            }
        }
        if (nearest == std::numeric_limits<float>::max())
            return std::nullopt;
        return ray.getPoint(nearest);
    }
    /// One rub with the left button held, through the bath widget's mouse.
    void RubAt(const Ogre::Vector2& pixel)
    {
        cursor = pixel;
        const LPARAM at = MAKELPARAM(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        bath->OnMouseMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, at);
        bath->OnMouseMessage(0, WM_MOUSEMOVE, MK_LBUTTON, at);
        bath->OnMouseMessage(0, WM_LBUTTONUP, 0, at);
    }

    CPetWidgetManager widgets;
    std::unique_ptr<Quor::QuorParticleEffect> shower;
    std::unique_ptr<FoamParticleEffectManager> bath;
    Ogre::Vector2 cursor = Ogre::Vector2::ZERO;
};

// The cleanser goes where the rub meets the pet as it is drawn in the posture it takes, standing, sitting, lying
// on its belly or on its back: neither the picker nor the cursor query finds the pet where it stood.
TEST_P(BodyPartPickerPostureTest, TheCleanserMeetsThePetWhereItIsDrawn)
{
    const Ogre::Vector2 pixel = PixelOver(GetParam().bone);
    const std::optional<Ogre::Vector3> drawn = DrawnAt(pixel);
    ASSERT_TRUE(drawn.has_value()) << "the rub at " << pixel << " does not meet the pet";
    std::string part;
    picker->PickPart(part, pixel.x, pixel.y);
    const Ogre::Vector3 home = scene->getSceneNode("SoapNode")->getPosition();
    RubAt(pixel);
    // A rub the pet takes for a touch of its head or tail lathers nothing.
    EXPECT_TRUE(scripts.calls.empty()) << "the rub at " << pixel << " touched the " << part;
    const Ogre::Vector3 soap = scene->getSceneNode("SoapNode")->getPosition();
    ASSERT_FALSE(soap.positionEquals(home)) << "the rub at " << pixel << " (the " << part << ") put no cleanser on";
    // The cleanser sits beside the rubbed point, which is lifted off the skin a little towards the eye.
    const Ogre::Vector3 rubbed = soap - Ogre::Vector3(FoamParticleEffectManager::kToolOffsetX, 0.f, 0.f);
    EXPECT_LT(rubbed.distance(*drawn), 0.05f * kHuskySceneScale)
        << "rubbed at " << pixel << ", the cleanser is at " << rubbed << ", the skin at " << *drawn;
}

INSTANTIATE_TEST_SUITE_P(InABath, BodyPartPickerPostureTest, testing::ValuesIn(kPostureRubs),
                         [](const testing::TestParamInfo<PostureRub>& info)
                         {
                             std::string name = std::string(info.param.posture).substr(2) + "_" + info.param.bone;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
} // namespace avatartest

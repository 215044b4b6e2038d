// The generated meshes and skeleton, as the engine loads them.
#include "content/tests/ContentFixtures.h"

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

class ContentAssetsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { content = new LoadedContent(); }
    static void TearDownTestSuite()
    {
        delete content;
        content = nullptr;
    }
    static LoadedContent* content;
};
LoadedContent* ContentAssetsTest::content = nullptr;

TEST_F(ContentAssetsTest, EveryStateHasAnAnimationOfNonZeroLength)
{
    Ogre::MeshPtr dog = content->Load("dog_hsq.mesh");
    ASSERT_EQ(dog->getSkeletonName(), "dog_hsq.skeleton");
    Ogre::SkeletonPtr skeleton = content->Skeleton();
    ASSERT_EQ(StateNames().size(), 82u);
    for (const auto& name : StateNames())
    {
        ASSERT_TRUE(skeleton->hasAnimation(name)) << name;
        EXPECT_GT(skeleton->getAnimation(name)->getLength(), 0.0f) << name;
    }
}

TEST_F(ContentAssetsTest, BonesThatOtherPartsOfTheClientNameExist)
{
    Ogre::SkeletonPtr skeleton = content->Skeleton();
    const char* bones[] = {// body-part picker
                           "Bip02 Ponytail1", "Bip02 Head", "Bone04", "Bone06", "Bip02 Spine1", "Bip02 Spine2",
                           "Bip02 L Hand", "Bip02 R Hand", "Bip02 L Foot", "Bip02 R Foot", "Bip02 Tail", "Bip02 Tail1",
                           "Bip02 Tail2", "Bip02 Neck",
                           // toys, excretion, chain controller, collision proxy
                           "Bone20", "Bip02 Spine", "Bip02 L Finger0", "Bip02 L Toe0", "Bip02 R Finger0",
                           "Bip02 R Toe0", "Bone08", "Bone03", "Bone07", "Bip02 Ponytail2", "Bip02 R UpperArm",
                           "Bip02 L Calf", "Bip02 R Calf", "Bip02 L Clavicle", "Bip02 R Clavicle"};
    for (const char* bone : bones)
        EXPECT_TRUE(skeleton->hasBone(bone)) << bone;
}

TEST_F(ContentAssetsTest, PetMeshHasTheCoatSubmeshAndSmoothSkinning)
{
    Ogre::MeshPtr dog = content->Load("dog_hsq.mesh");
    Ogre::SubMesh* coat = dog->getSubMesh("dog_hsq");
    ASSERT_NE(coat, nullptr);
    EXPECT_EQ(content->MaterialsOf("dog_hsq.mesh").at(0), "dog_hsq");
    // The material script defines the three coats and every material a generated mesh names.
    std::ifstream file(DistDir() + "/Content/material/dog_hsq.material");
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* material :
         {"dog_hsq", "dog_hsq2", "dog_hsq3", "dog_hsq_face", "Shadow", "goupen", "care_prop", "dog_pick"})
        EXPECT_NE(script.find(std::string("material ") + material + "\n"), std::string::npos) << material;
    EXPECT_GT(coat->indexData->indexCount, 1000u);

    // Every vertex follows the skeleton with weights that add up to one, and many blend bones.
    std::map<unsigned, float> total;
    std::map<unsigned, int> count;
    for (const auto& [vertex, assignment] : coat->getBoneAssignments())
    {
        total[vertex] += assignment.weight;
        ++count[vertex];
    }
    EXPECT_EQ(total.size(), coat->vertexData->vertexCount);
    int blended = 0;
    for (const auto& [vertex, sum] : total)
    {
        EXPECT_NEAR(sum, 1.0f, 1e-3f) << "vertex " << vertex;
        blended += count[vertex] > 1;
    }
    EXPECT_GT(blended, static_cast<int>(total.size() / 4));
}

TEST_F(ContentAssetsTest, PropsAndPickMeshesLoadNearTheirBones)
{
    for (const char* prop : {"Shadow.mesh", "goupen.mesh"})
    {
        Ogre::MeshPtr mesh = content->Load(prop);
        EXPECT_FALSE(mesh->getBounds().isNull()) << prop;
        EXPECT_GT(mesh->getNumSubMeshes(), 0u) << prop;
    }
    // Pick meshes sit in their bone's space: a box around the bone, not around the model's origin.
    const std::pair<const char*, const char*> parts[] = {{"bizi.mesh", "Bip02 Ponytail1"},
                                                         {"toubu.mesh", "Bip02 Head"},
                                                         {"zuoer.mesh", "Bone04"},
                                                         {"youer.mesh", "Bone06"},
                                                         {"shenti.mesh", "Bip02 Spine1"},
                                                         {"duzi.mesh", "Bip02 Spine2"},
                                                         {"zuojiao.mesh", "Bip02 L Hand"},
                                                         {"youjiao.mesh", "Bip02 R Hand"},
                                                         {"zuohoujiao.mesh", "Bip02 L Foot"},
                                                         {"youhoujiao.mesh", "Bip02 R Foot"},
                                                         {"weiba1.mesh", "Bip02 Tail"},
                                                         {"weiba2.mesh", "Bip02 Tail1"},
                                                         {"weiba3.mesh", "Bip02 Tail2"},
                                                         {"bozi.mesh", "Bip02 Neck"}};
    for (const auto& [mesh, bone] : parts)
    {
        const Ogre::AxisAlignedBox box = content->Load(mesh)->getBounds();
        ASSERT_FALSE(box.isNull()) << mesh;
        EXPECT_LT(box.getCenter().length(), 0.15f) << mesh << " is far from " << bone;
        EXPECT_LT(box.getSize().length(), 0.8f) << mesh;
    }
}

TEST_F(ContentAssetsTest, CarePropsExistWithGeometry)
{
    // Food, water, shower head and excrement: the care effects leave their nodes empty without them.
    for (const char* prop : {"shiwu.mesh", "shui.mesh", "pentou.mesh", "yuhua.mesh", "dabian.mesh"})
    {
        Ogre::MeshPtr mesh = content->Load(prop);
        ASSERT_GT(mesh->getNumSubMeshes(), 0u) << prop;
        const Ogre::SubMesh* sub = mesh->getSubMesh(0);
        EXPECT_GT(sub->vertexData->vertexCount, 0u) << prop;
        EXPECT_GT(sub->indexData->indexCount, 0u) << prop;
        EXPECT_FALSE(mesh->getBounds().isNull()) << prop;
        EXPECT_EQ(content->MaterialsOf(prop).at(0), "care_prop") << prop;
    }
}

TEST_F(ContentAssetsTest, PosturesPutTheBodyWhereTheyShould)
{
    // Bind pose plus one frame of each posture: the pelvis height tells standing, sitting and
    // lying apart; lying on the back turns the pelvis upside down.
    Ogre::SkeletonPtr skeleton = content->Skeleton();
    struct Case
    {
        const char* animation;
        float minHeight, maxHeight;
        bool upsideDown;
    };
    const Case cases[] = {{"c_Stand", 0.3f, 0.45f, false},
                          {"c_Sit", 0.05f, 0.2f, false},
                          {"c_Grovel", 0.08f, 0.2f, false},
                          {"c_Supine", 0.05f, 0.25f, true}};
    for (const Case& c : cases)
    {
        skeleton->reset();
        skeleton->getAnimation(c.animation)->apply(skeleton.get(), 0.0f);
        skeleton->_updateTransforms();
        Ogre::Bone* pelvis = skeleton->getBone("Bip02 Pelvis");
        const float y = pelvis->_getDerivedPosition().y;
        EXPECT_GE(y, c.minHeight) << c.animation;
        EXPECT_LE(y, c.maxHeight) << c.animation;
        const Ogre::Vector3 up = pelvis->_getDerivedOrientation() * Ogre::Vector3::UNIT_Y;
        EXPECT_EQ(up.y < 0, c.upsideDown) << c.animation;
    }
}

TEST_F(ContentAssetsTest, TheAnimatedToysHaveGeometryAndEveryAnimationTheToysPlay)
{
    // The kinds refuse a toy whose mesh lacks one of these, so a missing one would make the toy unplayable.
    const std::map<std::string, std::vector<std::string>> toys = {
        {"helicopter.mesh", {"Play"}},
        {"spiralToy.mesh", {"Idle", "Set", "Play"}},
        {"vase.mesh", {"Idle", "Play1", "Play2", "Play3"}},
        {"zhuqingting.mesh", {"idle", "start", "play", "stop"}},
    };
    for (const auto& [name, animations] : toys)
    {
        Ogre::MeshPtr mesh = content->Load(name);
        ASSERT_GT(mesh->getNumSubMeshes(), 0u) << name;
        EXPECT_GT(mesh->getSubMesh(0)->vertexData->vertexCount, 0u) << name;
        EXPECT_EQ(content->MaterialsOf(name).at(0), "toy_body") << name;
        ASSERT_TRUE(mesh->hasSkeleton()) << name;
        Ogre::SkeletonPtr skeleton = mesh->getSkeleton();
        for (const std::string& animation : animations)
        {
            ASSERT_TRUE(skeleton->hasAnimation(animation)) << name << " " << animation;
            EXPECT_GT(skeleton->getAnimation(animation)->getLength(), 0.0f) << name << " " << animation;
        }
    }
}

TEST_F(ContentAssetsTest, TheRopeMarkerIsModelledAtTheSizeItIsShown)
{
    // The rope shows its selection marker unscaled: a ball as thick as the rope's capsules.
    Ogre::MeshPtr marker = content->Load("baseball.mesh");
    const Ogre::Vector3 size = marker->getBounds().getSize();
    EXPECT_NEAR(size.x, 0.12f, 0.01f);
    EXPECT_NEAR(size.y, 0.12f, 0.01f);
}

TEST_F(ContentAssetsTest, TheToysThePetCarriesAreSmallBesideItInItsMouth)
{
    // A carried toy's mesh hangs on the mouth bone in the pet's model space: it must be modelled at the size it
    // has there, a small thing beside the pet, not at the size of the whole pet or more.
    const Ogre::Vector3 pet = content->Load("dog_hsq.mesh")->getBounds().getSize();
    const float petWidth = std::max(pet.x, pet.z);
    for (const char* toy : {"ball.mesh", "flydisk.mesh"})
    {
        const Ogre::Vector3 size = content->Load(toy)->getBounds().getSize();
        EXPECT_LT(std::max(size.x, size.z), petWidth / 3) << toy << " beside a pet " << petWidth << " long";
        EXPECT_GT(std::max(size.x, size.z), petWidth / 20) << toy << " is too small to see";
    }
}

// Chains of the sample chain files on the generated husky; the rendering tests need an X display.
#include "presentation/ik/ChainRig.h"

#include "content/tests/ContentFixtures.h"
#include "presentation/ik/BoneSpace.h"
#include "presentation/ik/ChainController.h"
#include "presentation/ik/ChainRegistry.h"
#include "presentation/ik/JointSkeleton.h"
#include "presentation/ik/TargetSphere.h"
#include "tools/PostureRenderer.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreViewport.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Joins every record from both chain files in file order. ChainFile::Load reads files from the
// Content/chains folder under DistDir.
std::vector<Ossel::ChainRecord> SampleChains()
{
    std::vector<Ossel::ChainRecord> all;
    for (const char* file : {"husky_head.chain", "husky_legs.chain"})
        for (auto& chain : Ossel::ChainFile::Load(DistDir() + "/Content/chains/" + file))
            all.push_back(std::move(chain));
    return all;
}

TEST(ChainRigTest, EverySampleChainFitsTheHuskyAndReachesANearTarget)
{
    LoadedContent content;
    Ogre::MaterialManager::getSingleton().initialise();
    content.Load("dog_hsq.mesh");
    Ogre::SceneManager* scene = Ogre::Root::getSingleton().createSceneManager();
    Ogre::Entity* dog = scene->createEntity("DogMesh", "dog_hsq.mesh");
    // The offset and the 30-degree yaw put the model off the world origin and axes, so the checks
    // below depend on the node's transform.
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode("DogNode", Ogre::Vector3(0, -0.9f, 0.6f));
    node->attachObject(dog);
    node->yaw(Ogre::Degree(30));
    node->_update(true, true);

    const auto chains = SampleChains();
    // The two sample files are expected to hold five chains in all.
    ASSERT_EQ(chains.size(), 5u);
    for (const auto& record : chains)
    {
        Ossel::ChainRig rig(scene, node, dog, record);
        rig.SetManual(true);
        const Ogre::Vector3 start = Ossel::BoneWorldPosition(node, rig.EndBone());
        // The offset is rotated by the node's orientation, so the same small step in model space
        // applies to every chain. The end bone must land within 0.01 of the goal.
        const Ogre::Vector3 goal = start + node->getOrientation() * Ogre::Vector3(0.02f, 0.02f, -0.02f);
        rig.Follow(goal);
        EXPECT_LT(Ossel::BoneWorldPosition(node, rig.EndBone()).distance(goal), 0.01f) << record.name;
        rig.SetManual(false);
    }

    // A copy of the first chain, broken in two ways: its last entry names a different parent, then
    // also a different bone. Both must make the constructor throw ChainFileError.
    Ossel::ChainRecord wrong = chains.front();
    wrong.entries.back().parent = "Bip02 Pelvis";
    EXPECT_THROW(Ossel::ChainRig(scene, node, dog, wrong), Ossel::ChainFileError);
    wrong.entries.back().bone = "Bip02 Nose";
    EXPECT_THROW(Ossel::ChainRig(scene, node, dog, wrong), Ossel::ChainFileError);
    // Clears the shared registry at the end, as TearDown does for the render tests.
    Ossel::ChainRegistry::Instance().Clear();
}

class ChainRigRenderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Rendering needs an X display, so the test is skipped rather than failed when DISPLAY is
        // unset.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        renderer = std::make_unique<PostureRenderer>(DistDir() + "/Content", HL_OGRE_PLUGIN_DIR, 480, 360);
        // The scene and the dog are fetched by the names PostureRenderer uses. Ogre's getEntity
        // and getSceneNode throw when the name is missing.
        scene = Ogre::Root::getSingleton().getSceneManagers().begin()->second;
        dog = scene->getEntity("DogMesh");
        node = scene->getSceneNode("DogNode");
        renderer->Render("c_Stand", 0.3f);
    }
    void TearDown() override
    {
        Ossel::ChainRegistry::Instance().Clear();
        renderer.reset();
    }

    /// The mean row of the nearly black pixels: the nose (the eyes are blue).
    static double NoseRow(const Ogre::Image& image)
    {
        double rows = 0;
        size_t count = 0;
        for (unsigned y = 0; y < image.getHeight(); ++y)
            for (unsigned x = 0; x < image.getWidth(); ++x)
            {
                // Reads four bytes per pixel, channels 0 to 2 and then alpha. Only fully opaque,
                // near-black pixels count. The result is -1 when there are none.
                const unsigned char* p = image.getData() + (y * image.getWidth() + x) * 4;
                if (p[3] == 255 && p[0] < 50 && p[1] < 50 && p[2] < 50)
                    rows += y, ++count;
            }
        return count ? rows / count : -1;
    }

    std::unique_ptr<PostureRenderer> renderer;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Entity* dog = nullptr;
    Ogre::SceneNode* node = nullptr;
};

TEST_F(ChainRigRenderTest, TheHeadFollowsAMovingTarget)
{
    Ossel::ChainRig head(scene, node, dog, Ossel::ChainFile::Load(DistDir() + "/Content/chains/husky_head.chain")[0]);
    head.SetManual(true);
    const Ogre::Vector3 muzzle = Ossel::BoneWorldPosition(node, head.EndBone());
    // The target sweeps from below the muzzle to above it and on to the pet's left.
    const Ogre::Vector3 path[] = {{0, -0.10f, 0}, {0, -0.05f, 0}, {0, 0, 0},
                                  {0, 0.05f, 0},  {0, 0.10f, 0},  {-0.08f, 0.08f, 0}};
    std::vector<double> noses;
    for (const Ogre::Vector3& offset : path)
    {
        const Ogre::Vector3 target = muzzle + offset;
        // Each target is followed for three rendered frames, and only the last frame's nose row is
        // kept.
        for (int frame = 0; frame < 3; ++frame)
        {
            head.Follow(target);
            const Ogre::Image image = renderer->Render("c_Stand", 0.3f);
            if (frame == 2)
                noses.push_back(NoseRow(image));
        }
        // The tolerance here is 0.04, looser than the 0.01 of the small step in the first test.
        // The target sphere must also sit exactly on the target.
        EXPECT_LT(Ossel::BoneWorldPosition(node, head.EndBone()).distance(target), 0.04f) << offset;
        EXPECT_TRUE(head.Controller().Target()->Node()->getPosition().positionEquals(target));
    }
    // The nose rises with the target in the picture (image rows grow downwards).
    for (size_t i = 1; i < 5; ++i)
        EXPECT_LT(noses[i], noses[i - 1] - 1.0) << "target " << i;
}

TEST_F(ChainRigRenderTest, PictureOfTheJointViewWithTheHeadOnATarget)
{
    Ossel::ChainRig head(scene, node, dog, Ossel::ChainFile::Load(DistDir() + "/Content/chains/husky_head.chain")[0]);
    head.SetManual(true);
    const Ogre::Vector3 target = Ossel::BoneWorldPosition(node, head.EndBone()) + Ogre::Vector3(0, 0.08f, 0.03f);
    head.Follow(target);
    renderer->Render("c_Stand", 0.3f);

    // The joint view is made from the dog's skeleton. The dark background and the hidden dog leave
    // only the joints to draw.
    Ossel::JointSkeleton view(scene, node, dog->getSkeleton());
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName("PostureTarget");
    texture->getBuffer()->getRenderTarget()->getViewport(0)->setBackgroundColour(
        Ogre::ColourValue(0.12f, 0.13f, 0.16f));
    dog->setVisible(false);
    // The first render lets the view take up the posed skeleton, and the second render is the one
    // measured.
    renderer->Render("c_Stand", 0.3f); // the view takes the pose at the frame's start
    const Ogre::Image image = renderer->Render("c_Stand", 0.3f);

    // Every joint of the husky is drawn: many lit pixels on the dark background.
    size_t lit = 0;
    // A pixel counts as lit when any colour channel is above 100, checking four bytes at a time.
    // More than 200 lit pixels means the joints were drawn.
    for (size_t i = 0; i < image.getSize(); i += 4)
        if (image.getData()[i] > 100 || image.getData()[i + 1] > 100 || image.getData()[i + 2] > 100)
            ++lit;
    EXPECT_GT(lit, 200u);
    PostureRenderer::SavePng(image, "ik-joints.png");
}
} // namespace

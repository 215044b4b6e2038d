#include "app/window/CPetRenderTarget.h"

#include "app/tests/HLApplicationFixture.h"
#include "app/window/CPetWindow.h"
#include "app/window/HLApplication.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreManualObject.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreParticle.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreTextureUnitState.h>
#include <OGRE/OgreViewport.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using hltest::HLApplicationFixture;

/// World units that make one pixel of the target where the pet stands nearest the camera (the camera looks
/// along -x from x = 5; the pet reaches to about x = 4), so a shift of that much moves its near side by a pixel.
float WorldPerPixel(HLApplication& app)
{
    const Ogre::Camera& camera = *app.GetCamera();
    const float nearest = 4.f;
    return 2.f * nearest * std::tan(camera.getFOVy().valueRadians() / 2.f) /
           static_cast<float>(app.GetPetTarget()->GetHeight());
}

struct StillCase
{
    const char* name;
    std::function<void(HLApplication&)> change;
    bool drawn;
};

void PrintTo(const StillCase& c, std::ostream* os)
{
    *os << c.name;
}

class CPetRenderTargetTest : public HLApplicationFixture, public testing::WithParamInterface<StillCase>
{
protected:
    std::unique_ptr<HLApplication> MakeApp()
    {
        return std::make_unique<HLApplication>(std::make_unique<hltest::RecordingHooks>(journal_));
    }
};

const StillCase kStillCases[] = {
    {"Nothing", [](HLApplication&) {}, false},
    {"ShiftOfATenthOfAPixel",
     [](HLApplication& app) { app.GetPackNode()->translate(0.f, 0.f, 0.1f * WorldPerPixel(app)); }, false},
    {"ShiftOfThreePixels", [](HLApplication& app) { app.GetPackNode()->translate(0.f, 0.f, 3.f * WorldPerPixel(app)); },
     true},
    {"BoneTurned",
     [](HLApplication& app)
     {
         // Bounds that hold the turned pose, as the real pet's hold every pose.
         Ogre::MeshPtr mesh = app.GetDogEntity()->getMesh();
         const Ogre::AxisAlignedBox real = mesh->getBounds();
         mesh->_setBounds(
             Ogre::AxisAlignedBox(real.getMinimum() - real.getHalfSize(), real.getMaximum() + real.getHalfSize()),
             false);
         app.GetDogEntity()->getParentSceneNode()->needUpdate();
         for (Ogre::Bone* bone : app.GetDogEntity()->getSkeleton()->getRootBones())
         {
             bone->setManuallyControlled(true);
             bone->roll(Ogre::Degree(10));
         }
     },
     true},
    {"ShadowHidden", [](HLApplication& app) { app.GetSceneManager()->getSceneNode("ShadowNode")->setVisible(false); },
     true},
    {"MaterialColourChanged",
     [](HLApplication& app)
     {
         Ogre::MaterialPtr material = app.GetDogEntity()->getSubEntity(0)->getMaterial()->clone("RecolouredPet");
         app.GetDogEntity()->setMaterial(material);
     },
     true},
    {"PassColourChanged",
     [](HLApplication& app)
     {
         Ogre::Pass* pass = app.GetDogEntity()->getSubEntity(0)->getMaterial()->getBestTechnique()->getPass(0);
         pass->setDiffuse(Ogre::ColourValue(0.2f, 0.4f, 0.9f, 1.f));
     },
     true},
    {"TextureSwapped",
     [](HLApplication& app)
     {
         Ogre::Pass* pass = app.GetDogEntity()->getSubEntity(0)->getMaterial()->getBestTechnique()->getPass(0);
         Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
             "SwappedCoat", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, 4, 4, 0,
             Ogre::PF_A8R8G8B8);
         Ogre::TextureUnitState* unit =
             pass->getNumTextureUnitStates() ? pass->getTextureUnitState(0) : pass->createTextureUnitState();
         unit->setTexture(texture);
     },
     true},
    {"CameraMoved",
     [](HLApplication& app) { app.GetCamera()->getParentSceneNode()->translate(Ogre::Vector3(0.f, 0.f, 1e-4f)); },
     true},
    {"Resized", [](HLApplication& app) { app.GetPetTarget()->Resize(320, 240); }, true},
};

// A frame is drawn, read back and painted only when something on it moved by a pixel; one that moves is drawn in
// the same frame, and the window shows exactly what a whole frame of the scene holds.
TEST_P(CPetRenderTargetTest, DrawsAFrameOnlyWhenSomethingMovedByAPixel)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    CPetRenderTarget& target = *app->GetPetTarget();
    CPetWindow& window = *app->GetPetWindow();
    app->GetRoot()->renderOneFrame();
    app->GetRoot()->renderOneFrame();
    ASSERT_FALSE(window.FrameBox().isEmpty());
    const long drawn = target.DrawnFrames();
    const int reads = target.ReadCount();
    const int paints = window.PaintCount();
    const QImage before = window.Frame().copy();

    GetParam().change(*app);
    app->GetRoot()->renderOneFrame();
    if (!GetParam().drawn)
    {
        EXPECT_EQ(target.DrawnFrames(), drawn);
        EXPECT_TRUE(target.LastFrameSkipped());
        EXPECT_EQ(target.ReadCount(), reads);
        EXPECT_EQ(window.PaintCount(), paints);
        EXPECT_EQ(window.Frame(), before);
        return;
    }
    EXPECT_EQ(target.DrawnFrames(), drawn + 1) << "not drawn in the frame it changed";
    const QImage shown = window.Frame().copy();
    target.SetSkipStillFrames(false);
    target.SetPartialFrames(false);
    app->GetRoot()->renderOneFrame();
    QImage whole;
    target.ReadBack(whole);
    EXPECT_EQ(shown, whole) << "the window does not show the changed scene";
}

INSTANTIATE_TEST_SUITE_P(Changes, CPetRenderTargetTest, testing::ValuesIn(kStillCases),
                         [](const testing::TestParamInfo<StillCase>& info) { return info.param.name; });

using CPetRenderTargetMotionTest = CPetRenderTargetTest;

// Sub-pixel steps add up: the frame is drawn once the pet stands a pixel from where it was last drawn, not
// from where it was the frame before.
TEST_F(CPetRenderTargetMotionTest, SlowDriftIsDrawnOnceItAddsUpToAPixel)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    CPetRenderTarget& target = *app->GetPetTarget();
    app->GetRoot()->renderOneFrame();
    const long drawn = target.DrawnFrames();
    for (int i = 0; i < 20; ++i)
    {
        app->GetPackNode()->translate(0.f, 0.f, 0.25f * WorldPerPixel(*app));
        app->GetRoot()->renderOneFrame();
    }
    EXPECT_GE(target.DrawnFrames(), drawn + 1) << "five pixels of drift were never drawn";
    EXPECT_LE(target.DrawnFrames(), drawn + 10) << "every sub-pixel step was drawn";
}

// A frame judged still poses the pet's bones to judge it but leaves its mesh as the last drawn frame skinned it;
// the next drawn frame skins what moved meanwhile, bones turned by hand included.
TEST_F(CPetRenderTargetMotionTest, StillFrameLeavesTheMeshAsLastSkinned)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    CPetRenderTarget& target = *app->GetPetTarget();
    Ogre::Entity& dog = *app->GetDogEntity();
    app->GetRoot()->renderOneFrame();
    app->GetRoot()->renderOneFrame();
    const auto skinning = [&dog]
    { return std::vector<Ogre::Affine3>(dog._getBoneMatrices(), dog._getBoneMatrices() + dog._getNumBoneMatrices()); };
    const std::vector<Ogre::Affine3> drawn = skinning();
    ASSERT_FALSE(drawn.empty());

    Ogre::Bone* bone = dog.getSkeleton()->getRootBones().front();
    bone->setManuallyControlled(true);
    bone->roll(Ogre::Degree(0.01f)); // a fortieth of a pixel
    app->GetRoot()->renderOneFrame();
    ASSERT_TRUE(target.LastFrameSkipped());
    EXPECT_TRUE(skinning() == drawn) << "a still frame skinned the mesh";

    app->GetPackNode()->translate(0.f, 0.f, 3.f * WorldPerPixel(*app));
    app->GetRoot()->renderOneFrame();
    ASSERT_FALSE(target.LastFrameSkipped());
    EXPECT_FALSE(skinning() == drawn) << "the drawn frame lost the turn of the bone";
}

// What cannot be judged by its corners keeps being drawn while it shows: live particles and manual objects.
TEST_F(CPetRenderTargetMotionTest, LiveParticlesAndManualObjectsAreDrawnEveryFrame)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    CPetRenderTarget& target = *app->GetPetTarget();
    Ogre::SceneManager* scene = app->GetSceneManager();
    app->GetRoot()->renderOneFrame();

    Ogre::ParticleSystem* particles = scene->createParticleSystem("StillFrameParticles", 4);
    scene->getRootSceneNode()->attachObject(particles);
    app->GetRoot()->renderOneFrame();
    long drawn = target.DrawnFrames();
    app->GetRoot()->renderOneFrame();
    EXPECT_EQ(target.DrawnFrames(), drawn) << "a system without particles shows nothing";
    ASSERT_NE(particles->createParticle(), nullptr);
    ASSERT_EQ(particles->getNumParticles(), 1u);
    for (int i = 0; i < 3; ++i)
        app->GetRoot()->renderOneFrame();
    EXPECT_EQ(particles->getNumParticles(), 1u);
    EXPECT_EQ(target.DrawnFrames(), drawn + 3);
    particles->clear();
    app->GetRoot()->renderOneFrame();
    app->GetRoot()->renderOneFrame();
    drawn = target.DrawnFrames();
    app->GetRoot()->renderOneFrame();
    EXPECT_EQ(target.DrawnFrames(), drawn);

    Ogre::ManualObject* triangle = scene->createManualObject("StillFrameTriangle");
    triangle->begin("BaseWhiteNoLighting");
    triangle->position(0.f, 0.f, 0.f);
    triangle->position(0.f, 0.5f, 0.f);
    triangle->position(0.f, 0.f, 0.5f);
    triangle->end();
    scene->getRootSceneNode()->attachObject(triangle);
    for (int i = 0; i < 3; ++i)
        app->GetRoot()->renderOneFrame();
    EXPECT_EQ(target.DrawnFrames(), drawn + 3);
}

// What went non-finite never reaches the engine's bounds update, which would end the program: a node at no
// number is set back to its parent, a bone at no number to its rest pose, a live particle at no number is
// ended, the bounds of particles on a node shrunk to nothing wait, an object whose placed bounds overflow is
// taken off its node; the rest of the scene is drawn on.
TEST_F(CPetRenderTargetMotionTest, NodesAndObjectsThatAreNotNumbersAreMendedBeforeTheFrame)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    Ogre::SceneManager* scene = app->GetSceneManager();
    app->GetRoot()->renderOneFrame();
    const float nan = std::nanf("");

    Ogre::SceneNode* lost = scene->getRootSceneNode()->createChildSceneNode("LostNode");
    Ogre::ManualObject* onLost = scene->createManualObject("OnLostNode");
    onLost->begin("BaseWhiteNoLighting");
    onLost->position(0.f, 0.f, 0.f);
    onLost->position(0.f, 0.5f, 0.f);
    onLost->position(0.f, 0.f, 0.5f);
    onLost->end();
    lost->attachObject(onLost);
    lost->translate(Ogre::Vector3(nan, 0.f, 0.f)); // a place set outright is checked, a move is not

    // Bounds that overflow when placed: a size no sum of the engine's can hold.
    Ogre::ManualObject* overflowing = scene->createManualObject("Overflowing");
    overflowing->begin("BaseWhiteNoLighting");
    overflowing->position(0.f, 0.f, 0.f);
    overflowing->position(0.f, 1e20f, 0.f);
    overflowing->position(0.f, 0.f, 1e20f);
    overflowing->end();
    Ogre::SceneNode* vast = scene->getRootSceneNode()->createChildSceneNode("VastNode");
    vast->setScale(1e30f, 0.f, 1e30f);
    vast->attachObject(overflowing);

    // A toy carried on a bone that went to no number (a turn of the head worked out from nothing).
    Ogre::Entity& dog = *app->GetDogEntity();
    Ogre::Bone* bone = dog.getSkeleton()->getRootBones().front();
    Ogre::ManualObject* carried = scene->createManualObject("CarriedToy");
    carried->begin("BaseWhiteNoLighting");
    carried->position(0.f, 0.f, 0.f);
    carried->position(0.f, 0.1f, 0.f);
    carried->position(0.f, 0.f, 0.1f);
    carried->end();
    dog.attachObjectToBone(bone->getName(), carried);
    bone->setManuallyControlled(true);
    bone->translate(Ogre::Vector3(0.f, nan, 0.f));

    Ogre::ParticleSystem* particles = scene->createParticleSystem("LostParticles", 4);
    scene->getRootSceneNode()->createChildSceneNode()->attachObject(particles);
    app->GetRoot()->renderOneFrame(); // the system makes its pool in its first frame
    Ogre::Particle* particle = particles->createParticle();
    ASSERT_NE(particle, nullptr);
    particle->mPosition = Ogre::Vector3(nan, 0.f, 0.f);
    particle->mTimeToLive = particle->mTotalTimeToLive = 60.f;

    // Particles in the world on a node shrunk to nothing (an effect that grows in from a size of 0).
    Ogre::ParticleSystem* shrunk = scene->createParticleSystem("ShrunkParticles", 4);
    Ogre::SceneNode* nothing = scene->getRootSceneNode()->createChildSceneNode("ShrunkNode");
    nothing->attachObject(shrunk);
    app->GetRoot()->renderOneFrame();
    Ogre::Particle* grain = shrunk->createParticle();
    ASSERT_NE(grain, nullptr);
    grain->mTimeToLive = grain->mTotalTimeToLive = 60.f;
    nothing->setScale(0.f, 0.f, 0.f);

    const long drawn = app->GetPetTarget()->DrawnFrames();
    for (int i = 0; i < 3; ++i)
        app->GetRoot()->renderOneFrame();
    EXPECT_EQ(lost->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_TRUE(onLost->isAttached()) << "an object on a mended node stays";
    EXPECT_TRUE(std::isfinite(bone->getPosition().y)) << "the bone stays at no number";
    EXPECT_TRUE(carried->isAttached()) << "the carried toy was dropped";
    EXPECT_FALSE(overflowing->isAttached());
    EXPECT_TRUE(particles->isAttached());
    EXPECT_EQ(particles->getNumParticles(), 0u) << "the particle at no number lives on";
    EXPECT_EQ(shrunk->getNumParticles(), 1u);
    EXPECT_GT(app->GetPetTarget()->DrawnFrames(), drawn);
    nothing->setScale(1.f, 1.f, 1.f); // grown again, its bounds follow its particles once more
    app->GetRoot()->renderOneFrame();
    EXPECT_FALSE(shrunk->getBoundingBox().isNull());
}

// Frames drawn while the window was hidden reach it once it shows again, though nothing moves by then.
TEST_F(CPetRenderTargetMotionTest, FramesDrawnWhileTheWindowWasHiddenShowWhenItReturns)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    CPetRenderTarget& target = *app->GetPetTarget();
    CPetWindow& window = *app->GetPetWindow();
    app->GetRoot()->renderOneFrame();
    const QRect before = window.FrameBox();
    window.hide();
    app->GetPackNode()->translate(0.f, 0.f, 20.f * WorldPerPixel(*app));
    app->GetRoot()->renderOneFrame();
    window.show();
    const long drawn = target.DrawnFrames();
    app->GetRoot()->renderOneFrame();
    EXPECT_EQ(target.DrawnFrames(), drawn) << "nothing moved since the last drawn frame";
    EXPECT_NE(window.FrameBox(), before) << "the window still shows the pet where it was";

    const QImage shown = window.Frame().copy();
    target.SetSkipStillFrames(false);
    target.SetPartialFrames(false);
    app->GetRoot()->renderOneFrame();
    QImage whole;
    target.ReadBack(whole);
    EXPECT_EQ(shown, whole);
}
} // namespace

/*
 * Renders the built-in effects, the soap lather and the efflux foam through the real GL render
 * system into a hidden 320 x 240 window. Each check combines particle counts with a count of lit
 * pixels read back from the window. SetUp builds the engine, camera, pet node and
 * QuorParticleSystem fresh for every test. run advances simulated time in 1/30 s frames, and
 * TearDown releases the system before the root.
 */
#include "particlefx/ParticleSoapEffect.h"
#include "particlefx/QuorEffluxFoamParticleSystem.h"
#include "particlefx/QuorParticleEffect.h"
#include "particlefx/QuorParticleEffectAureola.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleSystem.h"
#include "particlefx/tests/ScratchPath.h"

#include <OgreRenderWindow.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

/// The engine with its GL render system in a hidden window, our plug-in loaded from a plugins.cfg, and
/// the sample content of the install tree. Needs a display (Xvfb).
class ParticleRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLog = std::make_unique<Ogre::LogManager>();
        mLog->createLog("particlefx-render.log", true, false, true);
        const std::string cfg = scratchPath("render-plugins.cfg");
        // Root reads this file only while it is being constructed, so the file can be removed
        // right after.
        std::ofstream(cfg) << "PluginFolder=" << HL_BIN_DIR_DEFAULT << "\nPlugin=Plugin_QuorParticle\n";
        mRoot = std::make_unique<Ogre::Root>(cfg, "", "");
        std::remove(cfg.c_str());
        for (const char* plugin : {"RenderSystem_GL", "Plugin_ParticleFX", "Codec_STBI"})
            mRoot->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/" + plugin);
        mRoot->setRenderSystem(mRoot->getRenderSystemByName("OpenGL Rendering Subsystem"));
        // false: no window is made automatically, because the hidden one is created next with its
        // own parameters.
        mRoot->initialise(false);
        Ogre::NameValuePairList params;
        params["hidden"] = "true";
        mWindow = mRoot->createRenderWindow("particlefx", 320, 240, false, &params);

        const char* dist = std::getenv("HL_DIST_DIR");
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
            std::string(dist ? dist : HL_BIN_DIR_DEFAULT "/..") + "/Content/particle", "FileSystem");
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

        mScene = mRoot->createSceneManager();
        Ogre::Camera* camera = mScene->createCamera("cam");
        camera->setNearClipDistance(0.05f);
        // The camera stands 4 units in front of the pet node and 0.8 up, looking at a point 0.6 up
        // at the origin.
        Ogre::SceneNode* camNode = mScene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0.8f, 4));
        camNode->attachObject(camera);
        camNode->lookAt(Ogre::Vector3(0, 0.6f, 0), Ogre::Node::TS_WORLD);
        // A black background with alpha 0 lets litPixels count any pixel with colour as a drawn
        // particle.
        mWindow->addViewport(camera)->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 0));
        mDog = mScene->getRootSceneNode()->createChildSceneNode("DogNode");
        mSystem = std::make_unique<Quor::QuorParticleSystem>(mScene);
    }
    // The particle system is released while the root and its scene still exist, and the log goes
    // last.
    void TearDown() override
    {
        mSystem.reset();
        mRoot.reset();
        mLog.reset();
    }
    /// Renders frames of 1/30 s for the given simulated time.
    void run(float seconds)
    {
        // Adding 0.5 before truncating rounds to the nearest frame: 2 s gives 60 frames, and 0.1 s
        // gives 3.5, which truncates to 3.
        for (int i = 0; i < static_cast<int>(seconds * 30.f + 0.5f); ++i)
            mRoot->renderOneFrame(1.f / 30.f);
    }
    // Adds up the effect's three systems, counting a missing one as zero.
    static size_t count(const Quor::QuorParticleEffect* effect)
    {
        size_t n = 0;
        for (Ogre::ParticleSystem* sys :
             {effect->getParticleSystem(), effect->getSecondParticleSystem(), effect->getThirdParticleSystem()})
            n += sys ? sys->getNumParticles() : 0;
        return n;
    }
    size_t litPixels()
    {
        Ogre::Image image(Ogre::PF_BYTE_RGBA, mWindow->getWidth(), mWindow->getHeight());
        mWindow->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
        size_t lit = 0;
        for (size_t y = 0; y < image.getHeight(); ++y)
            for (size_t x = 0; x < image.getWidth(); ++x)
                lit += image.getColourAt(x, y, 0).getAsRGBA() & 0xFFFFFF00 ? 1 : 0;
        return lit;
    }
    Quor::QuorParticleEffectManager* manager() const { return mSystem->getParticleEffectManager(); }

    std::unique_ptr<Ogre::LogManager> mLog;
    std::unique_ptr<Ogre::Root> mRoot;
    Ogre::RenderWindow* mWindow = nullptr;
    Ogre::SceneManager* mScene = nullptr;
    Ogre::SceneNode* mDog = nullptr;
    std::unique_ptr<Quor::QuorParticleSystem> mSystem;
};

class ParticleRenderTemplateEffectTest : public ParticleRenderTest,
                                         public ::testing::WithParamInterface<Quor::EffectTemplate>
{
};

// Runs once for each template listed in the instantiation below.
TEST_P(ParticleRenderTemplateEffectTest, ShownWhilePlayingAndDyingOutAfterStop)
{
    Quor::QuorParticleEffect* effect = manager()->createEffect(GetParam(), Quor::BuiltIn);
    ASSERT_NE(nullptr, effect);
    effect->setParentSceneNode(mDog);
    run(0.5f);
    EXPECT_EQ(0u, litPixels()) << "nothing shows before Play";
    EXPECT_TRUE(manager()->_playParticleEffect(effect->getName()));
    run(2.f);
    EXPECT_GT(count(effect), 0u);
    EXPECT_LE(count(effect), effect->getParticleQuota());
    EXPECT_GT(litPixels(), 0u) << "the particles are drawn";
    EXPECT_TRUE(manager()->_stopParticleEffect(effect->getName()));
    // Three frames after the stop, the screen is expected to be dark already, while particles may
    // still be counted.
    run(0.1f);
    EXPECT_EQ(0u, litPixels());
    run(3.f);
    EXPECT_EQ(0u, count(effect)) << "no new particles; the last ones lived out their time";
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ParticleRenderTemplateEffectTest,
                         ::testing::Values(Quor::DrinkingBead, Quor::EattingGranule, Quor::ShakeHair, Quor::Bath));

TEST_F(ParticleRenderTest, HaloBurstFillsTheQuotaThenFadesAway)
{
    Quor::QuorParticleEffect* effect = manager()->createEffect(Quor::Aureola, Quor::BuiltIn);
    effect->setParentSceneNode(mDog);
    effect->Play();
    run(0.2f);
    // The quota of the second system is the target, because the burst lives there.
    const size_t quota = effect->getSecondParticleSystem()->getParticleQuota();
    EXPECT_EQ(quota, count(effect));
    run(0.4f);
    // The burst has already ended by itself 0.6 s after Play.
    EXPECT_FALSE(dynamic_cast<Quor::QuorParticleEffectAureola*>(effect)->isPlaying());
    run(1.5f);
    EXPECT_EQ(0u, count(effect));
}

TEST_F(ParticleRenderTest, FlashStarsComeInThreeWaves)
{
    Quor::QuorParticleEffect* effect = manager()->createEffect(Quor::FlashStar, Quor::BuiltIn);
    effect->setParentSceneNode(mDog);
    effect->Play();
    // At 0.9 s only the first wave is out. The second appears by 2.2 s and the third by 3.2 s.
    run(0.9f);
    EXPECT_GT(effect->getParticleSystem()->getNumParticles(), 0u);
    EXPECT_EQ(0u, effect->getSecondParticleSystem()->getNumParticles());
    run(1.3f);
    EXPECT_GT(effect->getSecondParticleSystem()->getNumParticles(), 0u);
    run(1.0f);
    EXPECT_GT(effect->getThirdParticleSystem()->getNumParticles(), 0u);
    effect->Stop();
    run(1.5f);
    EXPECT_EQ(0u, count(effect));
}

TEST_F(ParticleRenderTest, SoapLatherGrowsWithStrokesAndRinsesAway)
{
    Quor::ParticleSoapEffect soap(mScene);
    soap.Create();
    soap.setParentSceneNode(mScene->getRootSceneNode());
    soap.Init();
    for (int i = 0; i < 24; ++i)
        soap.AddEmiter(0.2f, 0.3f + 0.03f * i, -0.5f + 0.05f * i);
    soap.Play();
    run(1.f);
    // 24 strokes plus emitter 0 give 25.
    EXPECT_EQ(25, soap.GetEmitCount());
    EXPECT_GT(soap.getNumParticles(), 24u);
    EXPECT_GT(soap.mFlySoap->getNumParticles(), 0u) << "bubbles fly from a well-lathered pet";
    for (int i = 0; i < 24; ++i)
        soap.RemoveEmiter(0.f, 0.3f + 0.03f * i + 0.01f, -0.5f + 0.05f * i);
    EXPECT_EQ(1, soap.GetEmitCount());
    run(0.1f);
    EXPECT_EQ(0u, soap.getNumParticles());
}

TEST_F(ParticleRenderTest, EffluxFoamStreamsWhileTouched)
{
    Quor::QuorEffluxFoamParticleSystem foam(mScene);
    foam.createFoamParticleSystem();
    foam.setVisible(true);
    foam.setIsTouched(true);
    for (int i = 0; i < 30; ++i)
    {
        // Touches at the origin, pointing up, with strength 3 on every frame before the frame is
        // rendered.
        foam.update(Ogre::FrameEvent(), Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_Y, 3.f);
        mRoot->renderOneFrame(1.f / 30.f);
    }
    EXPECT_GT(foam.getSystem(Quor::QuorEffluxFoamParticleSystem::Big)->getNumParticles(), 0u);
    foam.setIsTouched(false);
    // A single untouched update empties the big system at once, without any frame passing.
    foam.update(Ogre::FrameEvent(), Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_Y, 3.f);
    EXPECT_EQ(0u, foam.getSystem(Quor::QuorEffluxFoamParticleSystem::Big)->getNumParticles());
}

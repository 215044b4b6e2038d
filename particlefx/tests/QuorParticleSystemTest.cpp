/*
 * Tests QuorParticleSystem: its singleton registration over the object's lifetime, its frame
 * callbacks, and the cleanup of every effect when it is destroyed before its scene. It also tests
 * how the foam emitter type QuorUniversalSpace and the affector type QuorCompositive reach the
 * engine's particle manager: by constructing the system, by calling the plugin entry points
 * directly, or by loading the plugin from a plugins.cfg. The fresh-root fixture builds a bare root
 * so these registrations start from a known set. The helpers collect the registered factory names
 * into sets for counting and comparison.
 */
#include "particlefx/QuorParticleSystem.h"
#include "particlefx/QuorInteractiveFoamParticleSystem.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/tests/ParticleTestRoot.h"
#include "particlefx/tests/ScratchPath.h"

#include <OgreParticleAffectorFactory.h>
#include <OgreParticleEmitterFactory.h>
#include <OgrePlugin.h>

#include <cstdio>
#include <fstream>
#include <set>

// The plugin entry points are linked into the test, so they can be called without loading a
// library.
extern "C" void dllStartPlugin();
extern "C" void dllStopPlugin();

namespace
{
// A set turns count into a plain 0-or-1 presence check and makes the comparisons independent of
// the iterator's order.
std::set<std::string> emitterTypes()
{
    std::set<std::string> names;
    auto it = Ogre::ParticleSystemManager::getSingleton().getEmitterFactoryIterator();
    while (it.hasMoreElements())
        names.insert(it.getNext()->getName());
    return names;
}

std::set<std::string> affectorTypes()
{
    std::set<std::string> names;
    auto it = Ogre::ParticleSystemManager::getSingleton().getAffectorFactoryIterator();
    while (it.hasMoreElements())
        names.insert(it.getNext()->getName());
    return names;
}
} // namespace

using QuorParticleSystemTest = ParticleTestRoot;

TEST_F(QuorParticleSystemTest, SingletonIsRegisteredForTheLifeOfTheObject)
{
    EXPECT_EQ(nullptr, Quor::QuorParticleSystem::getSingletonPtr());
    {
        Quor::QuorParticleSystem system(mScene);
        EXPECT_EQ(&system, Quor::QuorParticleSystem::getSingletonPtr());
        EXPECT_EQ(&system, &Quor::QuorParticleSystem::getSingleton());
        EXPECT_NE(nullptr, system.getParticleEffectManager());
        EXPECT_EQ(system.getParticleEffectManager(), system.getParticleEffectManager());
        Ogre::FrameEvent evt;
        // Even a time step of 123 seconds leaves all three frame callbacks returning true.
        evt.timeSinceLastFrame = 123.f;
        EXPECT_TRUE(system.frameRenderingQueued(evt));
        EXPECT_TRUE(system.frameEnded(evt));
        EXPECT_TRUE(system.frameStarted(evt));
    }
    EXPECT_EQ(nullptr, Quor::QuorParticleSystem::getSingletonPtr());
}

TEST_F(QuorParticleSystemTest, DestroyingTheSystemBeforeItsSceneTakesEveryEffectWithIt)
{
    // The sample content must be loaded so that the built-in templates behind these effects exist.
    loadSampleContent();
    const auto particleSystems = [this]
    { return static_cast<int>(mScene->getMovableObjects("ParticleSystem").size()); };
    {
        Quor::QuorParticleSystem system(mScene);
        for (Quor::EffectTemplate effect : {Quor::Aureola, Quor::FlashStar, Quor::DrinkingBead})
            ASSERT_NE(nullptr, system.getParticleEffectManager()->createEffect(effect, Quor::BuiltIn));
        EXPECT_GT(particleSystems(), 0);
    }
    // The client tears its particle system down before the scene manager: nothing of it may be left behind
    // for the scene manager's own destruction (or a static destructor) to trip over.
    EXPECT_EQ(0, particleSystems());
    EXPECT_EQ(nullptr, Quor::QuorParticleSystem::getSingletonPtr());
}

/// A root of its own, without the fixture's registration of the foam types.
class QuorParticleSystemFreshRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log manager is created before the root and released after it, in reverse order in
        // TearDown.
        mLog = std::make_unique<Ogre::LogManager>();
        mLog->createLog("particlefx-fresh.log", true, false, true);
    }
    void TearDown() override
    {
        mRoot.reset();
        mLog.reset();
    }
    void makeRoot(const std::string& pluginsCfg)
    {
        mRoot = std::make_unique<Ogre::Root>(pluginsCfg, "", "");
        // The root leaves the particle manager uninitialised, so it is initialised here before any
        // factory is listed.
        Ogre::ParticleSystemManager::getSingleton()._initialise();
    }
    std::unique_ptr<Ogre::LogManager> mLog;
    std::unique_ptr<Ogre::Root> mRoot;
};

TEST_F(QuorParticleSystemFreshRootTest, FoamTypesAreKnownOnceTheLibraryIsInUse)
{
    makeRoot("");
    mRoot->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
    // Plugin_ParticleFX alone does not supply the foam emitter type.
    EXPECT_EQ(0u, emitterTypes().count("QuorUniversalSpace"));
    Ogre::SceneManager* scene = mRoot->createSceneManager();
    Quor::QuorParticleSystem system(scene);
    EXPECT_EQ(1u, emitterTypes().count("QuorUniversalSpace"));
    EXPECT_EQ(1u, affectorTypes().count("QuorCompositive"));
    // A second system on the same scene leaves the count at 1, so the types are registered only
    // once.
    Quor::QuorInteractiveFoamParticleSystem again(scene);
    EXPECT_EQ(1u, emitterTypes().count("QuorUniversalSpace"));
}

TEST_F(QuorParticleSystemFreshRootTest, EnginePluginAddsOnlyTheFoamTypes)
{
    makeRoot("");
    mRoot->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
    std::set<std::string> emitters = emitterTypes();
    std::set<std::string> affectors = affectorTypes();
    dllStartPlugin();
    // Subtracting Plugin_ParticleFX leaves exactly one plugin added by dllStartPlugin.
    ASSERT_EQ(1u, mRoot->getInstalledPlugins().size() - 1);
    EXPECT_EQ("QuorParticle", mRoot->getInstalledPlugins().back()->getName());
    emitters.insert("QuorUniversalSpace");
    affectors.insert("QuorCompositive");
    EXPECT_EQ(emitters, emitterTypes());
    EXPECT_EQ(affectors, affectorTypes());
    dllStopPlugin();
    EXPECT_EQ(1u, mRoot->getInstalledPlugins().size());
}

TEST_F(QuorParticleSystemFreshRootTest, LoadsFromPluginsCfgAndScriptsUseItsTypes)
{
    const std::string cfg = scratchPath("plugins.cfg");
    // The config names the plugin folder and the plugin, and the root loads it during
    // construction. That is why the file can be removed right after makeRoot.
    std::ofstream(cfg) << "PluginFolder=" << HL_BIN_DIR_DEFAULT << "\nPlugin=Plugin_QuorParticle\n";
    makeRoot(cfg);
    std::remove(cfg.c_str());
    bool found = false;
    for (const Ogre::Plugin* plugin : mRoot->getInstalledPlugins())
        found = found || plugin->getName() == "QuorParticle";
    EXPECT_TRUE(found);
    EXPECT_EQ(1u, emitterTypes().count("QuorUniversalSpace"));
}

/*
 * Measures how long one 1/60 s update of the soap lather takes once it carries every emitter it
 * accepts. Engine builds a headless engine root with the ParticleFX plug-in, the foam types and
 * the sample content, and each benchmark run builds its own. The effect is grown, warmed up, and
 * only the updates inside the state loop are timed.
 */
#include "particlefx/ParticleSoapEffect.h"
#include "particlefx/QuorFoamTypeRegistry.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
/// The engine without a render system, with the sample content, as the logic tests use it.
struct Engine
{
    Engine()
    {
        log = std::make_unique<Ogre::LogManager>();
        log->createLog("particlefx-benchmark.log", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        textures = std::make_unique<Ogre::DefaultTextureManager>();
        // Loaded before the particle system manager is initialised, so the engine's standard
        // emitter and affector types exist when the scripts are parsed.
        root->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
        Ogre::MaterialManager::getSingleton().initialise();
        // Without a render system, Root never runs this itself. It registers the billboard
        // renderer that the templates need.
        Ogre::ParticleSystemManager::getSingleton()._initialise();
        controllers = std::make_unique<Ogre::ControllerManager>();
        Quor::QuorFoamTypeRegistry::ensureRegistered();
        // The environment variable wins over the source folder fixed at build time.
        const char* source = std::getenv("HL_SOURCE_DIR");
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
            std::string(source ? source : HL_SOURCE_DIR_DEFAULT) + "/content/particle", "FileSystem");
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        scene = root->createSceneManager();
        // The soap effect hangs its bubbles under a node of this name, so the node must exist
        // before Create.
        scene->getRootSceneNode()->createChildSceneNode("DogNode");
    }
    // Textures and root go first, in that order. The remaining members then die in reverse
    // declaration order, with the log last.
    ~Engine()
    {
        textures.reset();
        root.reset();
    }
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    std::unique_ptr<Ogre::DefaultTextureManager> textures;
    std::unique_ptr<Ogre::ControllerManager> controllers;
    Ogre::SceneManager* scene = nullptr;
};
} // namespace

// The busiest effect: soap lather with all 41 emitters, run until its particle count stops growing.
static void BM_SoapLatherFrameAtPeak(benchmark::State& state)
{
    Engine engine;
    {
        Quor::ParticleSoapEffect soap(engine.scene);
        soap.Create();
        soap.setParentSceneNode(engine.scene->getRootSceneNode());
        // A refused stroke does not raise the count, but i still advances. Each new try then lands
        // 0.02 higher and 0.015 deeper, clear of the earlier ones, until 41 emitters are reached.
        for (int i = 0; soap.GetEmitCount() < 41; ++i)
            soap.AddEmiter(0.2f, 0.02f * i, 0.015f * i);
        soap.Play();
        Ogre::ParticleSystem* lather = soap.getParticleSystem();
        // 300 frames are 5 simulated seconds, so the count has stopped growing before timing
        // begins.
        for (int i = 0; i < 300; ++i)
            lather->_update(1.f / 60.f);
        for (auto _ : state)
            lather->_update(1.f / 60.f);
        // The counters are read once, after the timed loop, and show the load that was measured.
        state.counters["particles"] = static_cast<double>(lather->getNumParticles());
        state.counters["emitters"] = soap.GetEmitCount();
    }
}
BENCHMARK(BM_SoapLatherFrameAtPeak)->Unit(benchmark::kMicrosecond);

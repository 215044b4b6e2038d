/*
 * Builds a headless engine for the particle tests: an OgreTestRoot, a texture manager, the
 * ParticleFX plug-in, the foam types and one scene. Every line the default log writes is kept for
 * logged() to search. The other helpers load script text or folders into the resource system,
 * create bare materials and step systems by hand. TearDown releases the owned managers in a fixed
 * order around the engine.
 */
#include "particlefx/tests/ParticleTestRoot.h"

#include "particlefx/QuorFoamTypeRegistry.h"
#include "particlefx/QuorParticleEffectManager.h"

#include <cstdlib>
#include <cstring>

void ParticleTestRoot::SetUp()
{
    mEngine = std::make_unique<hltest::OgreTestRoot>("particlefx-test.log");
    // Makes messageLogged receive every line of the default log, which logged() later searches.
    mEngine->Logs().getDefaultLog()->addListener(this);
    mRoot = &mEngine->Root();
    // No render system supplies one, and materials and particle systems need a texture manager to
    // exist.
    mTextures = std::make_unique<Ogre::DefaultTextureManager>();
    mRoot->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
    // Root::initialise does this with a render system; the billboard renderer is registered here.
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    // Creates one only when none exists yet, since the engine allows a single instance of each of
    // its singletons.
    if (!Ogre::ControllerManager::getSingletonPtr())
        mControllers = std::make_unique<Ogre::ControllerManager>();
    Quor::QuorFoamTypeRegistry::ensureRegistered();
    mScene = mRoot->createSceneManager();
}

void ParticleTestRoot::TearDown()
{
    // Resource managers of our own go before the root whose resource groups they report to.
    mTextures.reset();
    // Not owned; it only points into mEngine.
    mRoot = nullptr;
    mEngine.reset();
    // The controller manager, if the test made one, outlives the engine root.
    mControllers.reset();
}

bool ParticleTestRoot::logged(const std::string& text) const
{
    for (const std::string& line : mLogLines)
    {
        // Matches any part of a line, not only a whole line.
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

void ParticleTestRoot::loadSampleContent()
{
    addContentLocation(sampleFolder());
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

std::string ParticleTestRoot::sampleFolder()
{
    const char* source = std::getenv("HL_SOURCE_DIR");
    // The environment variable overrides the source folder fixed at build time.
    return std::string(source ? source : HL_SOURCE_DIR_DEFAULT) + "/content/particle";
}

void ParticleTestRoot::addContentLocation(const std::string& folder)
{
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder, "FileSystem", Ogre::RGN_DEFAULT);
}

Ogre::DataStreamPtr ParticleTestRoot::textStream(const std::string& text, const std::string& name)
{
    // The stream allocates a buffer of the text's size and frees it when closed, so the caller's
    // string need not outlive it.
    auto* stream = OGRE_NEW Ogre::MemoryDataStream(name, text.size(), true);
    std::memcpy(stream->getPtr(), text.data(), text.size());
    return Ogre::DataStreamPtr(stream);
}

void ParticleTestRoot::parse(const std::string& script, const std::string& origin)
{
    // A manager made just for this call reads the script; tests then create systems from the
    // templates it defines.
    Quor::QuorParticleEffectManager manager(mScene);
    manager._parseStream(textStream(script, origin));
}

void ParticleTestRoot::ensureMaterial(const std::string& name)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Creates the material only when it is missing, so repeated calls do no harm.
    if (!materials.resourceExists(name, Ogre::RGN_DEFAULT))
        materials.create(name, Ogre::RGN_DEFAULT);
}

void ParticleTestRoot::step(Ogre::ParticleSystem* sys, int frames, float dt)
{
    // Calls the system's update directly, with no frame loop or controllers involved.
    for (int i = 0; i < frames; ++i)
        sys->_update(dt);
}

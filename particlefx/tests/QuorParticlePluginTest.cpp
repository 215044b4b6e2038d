/*
 * Tests that the plug-in registers the QuorUniversalSpace emitter type and the QuorCompositive
 * affector type on install, and that uninstall removes only the factories it registered.
 * Registration is seen through the particle system manager's factory iterators, searched by type
 * name. The plug-in can be installed again after an uninstall.
 */
#include "particlefx/QuorParticlePlugin.h"
#include "particlefx/QuorCompositiveAffectorFactory.h"
#include "particlefx/QuorFoamTypeRegistry.h"
#include "particlefx/tests/ParticleTestRoot.h"

#include <OgreParticleAffectorFactory.h>
#include <OgreParticleEmitterFactory.h>
#include <OgreParticleSystemManager.h>

namespace
{
// Returns the name of the factory whose key equals the type, or "" when none has it, so an empty
// result means the type is not registered.
template <typename Iterator> Ogre::String factoryOwner(Iterator it, const Ogre::String& type)
{
    while (it.hasMoreElements())
    {
        // peekNextKey reads without moving and getNext returns the factory while advancing, so
        // moveNext runs only on a miss.
        if (it.peekNextKey() == type)
            return it.getNext()->getName();
        it.moveNext();
    }
    return "";
}

/// Claims the affector type name of ours, as another plug-in loaded later might.
class ForeignAffectorFactory : public Quor::QuorCompositiveAffectorFactory
{
};
} // namespace

class QuorParticlePluginTest : public ParticleTestRoot
{
protected:
    static bool knowsEmitter() { return !emitterOwner().empty(); }
    static bool knowsAffector() { return !affectorOwner().empty(); }
    static Ogre::String emitterOwner()
    {
        return factoryOwner(Ogre::ParticleSystemManager::getSingleton().getEmitterFactoryIterator(),
                            "QuorUniversalSpace");
    }
    static Ogre::String affectorOwner()
    {
        return factoryOwner(Ogre::ParticleSystemManager::getSingleton().getAffectorFactoryIterator(),
                            "QuorCompositive");
    }
    static const Ogre::ParticleAffectorFactory* affectorFactory()
    {
        auto it = Ogre::ParticleSystemManager::getSingleton().getAffectorFactoryIterator();
        while (it.hasMoreElements())
        {
            if (it.peekNextKey() == "QuorCompositive")
                return it.getNext();
            it.moveNext();
        }
        return nullptr;
    }
};

TEST_F(QuorParticlePluginTest, UninstallRemovesWhatInstallRegisteredAndInstallWorksAgain)
{
    Quor::QuorParticlePlugin plugin;
    mRoot->installPlugin(&plugin);
    ASSERT_TRUE(knowsEmitter());
    ASSERT_TRUE(knowsAffector());

    // Once uninstalled, both types are unknown and adding the emitter throws, while the engine's
    // own Point type stays.
    mRoot->uninstallPlugin(&plugin);
    EXPECT_FALSE(knowsEmitter());
    EXPECT_FALSE(knowsAffector());
    // The engine's own types are not ours to remove.
    EXPECT_FALSE(
        factoryOwner(Ogre::ParticleSystemManager::getSingleton().getEmitterFactoryIterator(), "Point").empty());
    Ogre::ParticleSystem* unknown = mScene->createParticleSystem("unknown-types");
    EXPECT_THROW(unknown->addEmitter("QuorUniversalSpace"), Ogre::Exception);
    mScene->destroyParticleSystem(unknown);

    // The same plug-in object registers both types again on a second install.
    mRoot->installPlugin(&plugin);
    EXPECT_TRUE(knowsEmitter());
    EXPECT_TRUE(knowsAffector());
    Ogre::ParticleSystem* system = mScene->createParticleSystem("known-types");
    EXPECT_NE(system->addEmitter("QuorUniversalSpace"), nullptr);
    EXPECT_NE(system->addAffector("QuorCompositive"), nullptr);
    mScene->destroyParticleSystem(system);
    mRoot->uninstallPlugin(&plugin);
}

TEST_F(QuorParticlePluginTest, UninstallLeavesAnotherFactoryOfTheSameName)
{
    static ForeignAffectorFactory foreign; // the engine never deletes a factory; it must outlive the root
    Quor::QuorParticlePlugin plugin;
    mRoot->installPlugin(&plugin);
    // The foreign factory takes the affector type name in the manager's table, so uninstall must
    // leave it there.
    Ogre::ParticleSystemManager::getSingleton().addAffectorFactory(&foreign);

    mRoot->uninstallPlugin(&plugin);
    EXPECT_FALSE(knowsEmitter());
    // The foreign factory outlives uninstall, while the plug-in's emitter type is gone.
    EXPECT_EQ(affectorFactory(), &foreign);
    Quor::QuorFoamTypeRegistry::registerTypes();
}

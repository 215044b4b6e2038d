/*
 * Keeps one process-wide pair of factories for the library's emitter and affector types and adds
 * them to, or takes them out of, the engine's particle-system manager. Each call looks the manager
 * up again and does nothing when none exists. ensureRegistered adds a factory only when a scan of
 * the manager's table misses its pointer, and registerTypes adds both outright. unregisterTypes
 * first removes templates that use either type, then erases the table entries that hold our
 * pointers, reaching the protected tables through FactoryTables.
 */
#include "particlefx/QuorFoamTypeRegistry.h"

#include "particlefx/QuorCompositiveAffectorFactory.h"
#include "particlefx/QuorUniversalSpaceEmitterFactory.h"

#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>

#include <iterator>
#include <memory>
#include <vector>

namespace Quor
{
namespace
{
struct Factories
{
    std::unique_ptr<QuorUniversalSpaceEmitterFactory> emitter = std::make_unique<QuorUniversalSpaceEmitterFactory>();
    std::unique_ptr<QuorCompositiveAffectorFactory> affector = std::make_unique<QuorCompositiveAffectorFactory>();
};

Factories& factories()
{
    // Built on first use and shared by every call, so the pointers compared in holds and eraseOwn
    // stay the same across registrations.
    static Factories instance;
    return instance;
}

/// The engine's manager has add calls for factories but no remove calls; its tables are protected members,
/// reachable from a derived class's member pointers without ever making such an object.
struct FactoryTables : Ogre::ParticleSystemManager
{
    static ParticleEmitterFactoryMap& emitters(Ogre::ParticleSystemManager& manager)
    {
        return manager.*(&FactoryTables::mEmitterFactories);
    }
    static ParticleAffectorFactoryMap& affectors(Ogre::ParticleSystemManager& manager)
    {
        return manager.*(&FactoryTables::mAffectorFactories);
    }
};

template <typename Map, typename Factory> void eraseOwn(Map& table, const Factory* factory)
{
    // erase returns the next iterator, so the loop advances in both branches; only entries whose
    // value is this exact factory are removed.
    for (auto it = table.begin(); it != table.end();)
        it = it->second == factory ? table.erase(it) : std::next(it);
}

bool usesOurTypes(const Ogre::ParticleSystem& system)
{
    // A system counts as ours when the type string of any of its emitters or affectors equals our
    // factory's name.
    for (unsigned short i = 0; i < system.getNumEmitters(); ++i)
        if (system.getEmitter(i)->getType() == factories().emitter->getName())
            return true;
    for (unsigned short i = 0; i < system.getNumAffectors(); ++i)
        if (system.getAffector(i)->getType() == factories().affector->getName())
            return true;
    return false;
}

template <typename Iterator, typename Factory> bool holds(Iterator it, const Factory* factory)
{
    // Compares pointers, not names: a different factory registered under the same name does not
    // count as ours.
    while (it.hasMoreElements())
    {
        if (it.getNext() == factory)
            return true;
    }
    return false;
}
} // namespace

void QuorFoamTypeRegistry::ensureRegistered()
{
    Ogre::ParticleSystemManager* manager = Ogre::ParticleSystemManager::getSingletonPtr();
    if (!manager)
        return;
    Factories& f = factories();
    if (!holds(manager->getEmitterFactoryIterator(), f.emitter.get()))
        manager->addEmitterFactory(f.emitter.get());
    if (!holds(manager->getAffectorFactoryIterator(), f.affector.get()))
        manager->addAffectorFactory(f.affector.get());
}

void QuorFoamTypeRegistry::registerTypes()
{
    Ogre::ParticleSystemManager* manager = Ogre::ParticleSystemManager::getSingletonPtr();
    if (!manager)
        return;
    manager->addEmitterFactory(factories().emitter.get());
    manager->addAffectorFactory(factories().affector.get());
}

void QuorFoamTypeRegistry::unregisterTypes()
{
    Ogre::ParticleSystemManager* manager = Ogre::ParticleSystemManager::getSingletonPtr();
    if (!manager)
        return;
    // Templates built from our types go first, while the factories that destroy their parts are still known.
    std::vector<Ogre::String> ours;
    auto templates = manager->getTemplateIterator();
    while (templates.hasMoreElements())
    {
        const Ogre::String name = templates.peekNextKey();
        if (usesOurTypes(*templates.getNext()))
            ours.push_back(name);
    }
    // Names are gathered first and removed after the walk, because removing a template while its
    // table is being iterated would invalidate the iterator.
    for (const Ogre::String& name : ours)
        manager->removeTemplate(name);
    eraseOwn(FactoryTables::emitters(*manager), factories().emitter.get());
    eraseOwn(FactoryTables::affectors(*manager), factories().affector.get());
}
} // namespace Quor

#include "particlefx/QuorFoamTypeRegistry.h"

#include "particlefx/QuorCompositiveAffectorFactory.h"
#include "particlefx/QuorUniversalSpaceEmitterFactory.h"

#include <OgreParticleSystemManager.h>

#include <memory>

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
    static Factories instance;
    return instance;
}

template <typename Iterator, typename Factory> bool holds(Iterator it, const Factory* factory)
{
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
} // namespace Quor

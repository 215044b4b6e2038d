/*
 * Keeps bone chains in a Loki singleton. Each CreateChain call appends a newly owned chain and
 * returns a raw pointer to it, valid until Clear runs or the registry ends.
 */
#include "presentation/ik/ChainRegistry.h"

#include "presentation/ik/BoneChain.h"

#include <loki/Singleton.h>

namespace Ossel
{
ChainRegistry::ChainRegistry() = default;
ChainRegistry::~ChainRegistry() = default;

ChainRegistry& ChainRegistry::Instance()
{
    return Loki::SingletonHolder<ChainRegistry>::Instance();
}

BoneChain* ChainRegistry::CreateChain(Ogre::Bone* endBone)
{
    mChains.push_back(std::make_unique<BoneChain>(endBone));
    return mChains.back().get();
}

void ChainRegistry::Clear()
{
    mChains.clear();
}
} // namespace Ossel

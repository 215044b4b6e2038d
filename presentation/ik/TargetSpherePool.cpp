/*
 * Owns ready-made target spheres in a vector used as a stack, and makes the most recently
 * constructed pool reachable through a file-level pointer. Take passes ownership of the last
 * sphere out, and Return puts a non-null one back. Clear and the destructor destroy every sphere
 * held.
 */
#include "presentation/ik/TargetSpherePool.h"

#include "presentation/ik/TargetSphere.h"

namespace Ossel
{
namespace
{
TargetSpherePool* gPool = nullptr;
}

TargetSpherePool::TargetSpherePool(Ogre::SceneManager* scene) : mScene(scene)
{
    gPool = this;
}

TargetSpherePool::~TargetSpherePool()
{
    Clear();
    // A pool destroyed after a newer one was made leaves the newer one registered.
    if (gPool == this)
        gPool = nullptr;
}

TargetSpherePool* TargetSpherePool::Instance()
{
    return gPool;
}

void TargetSpherePool::Fill()
{
    for (int i = 0; i < mSize; ++i)
        mSpheres.push_back(std::make_unique<TargetSphere>(mScene));
}

std::unique_ptr<TargetSphere> TargetSpherePool::Take()
{
    if (mSpheres.empty())
        return nullptr;
    std::unique_ptr<TargetSphere> last = std::move(mSpheres.back());
    mSpheres.pop_back();
    return last;
}

void TargetSpherePool::Return(std::unique_ptr<TargetSphere> sphere)
{
    if (sphere)
        mSpheres.push_back(std::move(sphere));
}

void TargetSpherePool::Clear()
{
    mSpheres.clear();
}
} // namespace Ossel

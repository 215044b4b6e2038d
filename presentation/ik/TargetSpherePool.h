#pragma once

#include <memory>
#include <vector>

namespace Ogre
{
class SceneManager;
}

namespace Ossel
{
class TargetSphere;

/// Target spheres made ahead and handed out; at most one pool exists, reachable through Instance().
class TargetSpherePool
{
public:
    explicit TargetSpherePool(Ogre::SceneManager* scene);
    ~TargetSpherePool();
    TargetSpherePool(const TargetSpherePool&) = delete;
    TargetSpherePool& operator=(const TargetSpherePool&) = delete;

    /// The pool that exists now, or null.
    static TargetSpherePool* Instance();

    /// Makes as many spheres as the pool size and adds them.
    void Fill();
    /// The last sphere, or null when the pool is empty.
    std::unique_ptr<TargetSphere> Take();
    void Return(std::unique_ptr<TargetSphere> sphere);
    void Clear();

    size_t Count() const { return mSpheres.size(); }
    int Size() const { return mSize; }

private:
    Ogre::SceneManager* mScene;
    std::vector<std::unique_ptr<TargetSphere>> mSpheres;
    int mSize = 20;
};
} // namespace Ossel

#include "physics/layer/PxWorld.h"

#include "physics/layer/PhysicsError.h"

#include <algorithm>
#include <new>

std::unique_ptr<PxWorld> PxWorld::Create(std::string* error)
{
    try
    {
        // The first scene made proves the engine runs here (its failure is reported where it is made); a probe
        // scene made and dropped at once would cost every start as much again.
        return std::unique_ptr<PxWorld>(new PxWorld());
    }
    catch (const std::exception& e)
    {
        if (error)
            *error = e.what();
        return nullptr;
    }
}

PxWorld::~PxWorld() = default;

PxScene* PxWorld::createScene(const PxSceneDesc& desc)
{
    try
    {
        scenes_.push_back(std::make_unique<PxScene>(desc));
    }
    catch (const std::bad_alloc&)
    {
        throw PhysicsError("no memory for the scene \"" + desc.name + "\"");
    }
    return scenes_.back().get();
}

void PxWorld::releaseScene(PxScene* scene)
{
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [scene](const auto& s) { return s.get() == scene; }),
                  scenes_.end());
}

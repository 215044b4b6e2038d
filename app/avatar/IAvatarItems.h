#pragma once
#include <string>
#include <vector>

/// The item registry as the avatar handler uses it: which mesh each slot wears, the bone and mesh of an
/// item, the content files of a mesh, and the wear and take-off operations. The base knows no items, which
/// is how the handler behaves while no registry is given.
class IAvatarItems
{
public:
    virtual ~IAvatarItems() = default;

    /// The mesh worn on a slot, or empty when nothing is worn or the name is no slot.
    virtual std::string GetWornMesh(const std::string& bone) { return {}; }
    /// The bone and mesh of an item of a category; false when unknown.
    virtual bool Lookup(int category, std::string& bone, int item, std::string& mesh) { return false; }
    virtual std::vector<std::string> GetMeshFiles(const std::string& mesh) { return {}; }
    virtual bool WearTimed(int category, int item, float seconds) { return false; }
    virtual bool TakeOffCategory(int category) { return false; }
    virtual void TakeOffAll() {}
    virtual void ClearWorn() {}
};

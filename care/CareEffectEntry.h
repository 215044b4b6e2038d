#pragma once
#include <string>
#include <vector>

namespace Quor
{
class QuorParticleEffect;
}

/// One named effect of the care-effect widget. The effect belongs to the plug-in's effect manager.
struct CareEffectEntry
{
    std::string name;
    Quor::QuorParticleEffect* effect = nullptr;
};

using CareEffectList = std::vector<CareEffectEntry>;

/// The first entry of that name, or null.
inline CareEffectEntry* FindCareEffect(CareEffectList& list, const std::string& name)
{
    for (CareEffectEntry& entry : list)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

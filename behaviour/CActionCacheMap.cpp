/*
 * Backs the per-action case cache with a vector that grows on demand, so any non-negative index
 * can be read or written without sizing it first.
 */
#include "behaviour/CActionCacheMap.h"

#include <loki/Singleton.h>

CActionCacheMap& CActionCacheMap::Instance()
{
    return Loki::SingletonHolder<CActionCacheMap>::Instance();
}

void CActionCacheMap::Grow(int action)
{
    // New slots are filled with 0, the unresolved mark; Get(5) on an empty cache grows it to six
    // zeros.
    if (action >= static_cast<int>(cases_.size()))
        cases_.resize(static_cast<std::size_t>(action) + 1, 0);
}

int CActionCacheMap::Get(int action)
{
    if (action < 0)
        return 0;
    Grow(action);
    return cases_[static_cast<std::size_t>(action)];
}

void CActionCacheMap::Set(int action, int caseNumber)
{
    if (action < 0)
        return;
    Grow(action);
    cases_[static_cast<std::size_t>(action)] = caseNumber;
}

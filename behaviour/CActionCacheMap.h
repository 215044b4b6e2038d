#pragma once
#include <vector>

/// Remembers, per action index, the dispatch case number of that action's state (0 while unresolved),
/// so a state is found by name only once. Fills on demand and is never cleared.
class CActionCacheMap
{
public:
    CActionCacheMap() = default;
    virtual ~CActionCacheMap() = default;

    /// The program-wide cache (created on first use).
    static CActionCacheMap& Instance();

    /// The case number cached for the action; 0 when unresolved or the index is negative.
    int Get(int action);
    /// Caches the case number; a negative index is ignored.
    void Set(int action, int caseNumber);

private:
    void Grow(int action);

    std::vector<int> cases_;
};
